// The gallery's stages: grid places, the stage picture on the targets' groups across a reload,
// and the help pages of its kinds.
#include <gtest/gtest.h>

#include <vector>

#include "Pelago/PopupText.h"
#include "Pelago/Toolbar.h"
#include "ShootFixture.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/WorldModules.h"
#include "Tarnel3D/3DTexture.h"

namespace pelago_test {
namespace {

// Starts the gallery from changed descriptions, then drives the level's stage, layout and help
// methods directly instead of playing through them. Results are read from the level's places, the
// model's group textures and the game's help page. Tests that loop over several descriptions end
// the world after each, so that the next Start begins afresh.
class ShootStages : public ShootWorld {};

TEST_F(ShootStages, AGridLaysItsPlacesRowByRowInTheBackgroundsCells) {
  ShootFile file = GalleryFile();
  ShootFileStage& stage = file.stages[0];
  stage.grid = 1;
  stage.columns = 3;
  stage.rows = 2;
  stage.gridTop = 10.0f;
  ASSERT_NE(Start(file), nullptr);
  ASSERT_EQ(level->PlaceCount(), 6u);
  const float zx = world->GetCoverZoomX(1024.0f, false);
  const float zy = world->GetCoverZoomY(768.0f, true);
  // Three columns divide the width by four and two rows the height by three, so places sit on the
  // inner grid lines, clear of the borders. Place 4 is column 1, row 1: two widths and two heights
  // from the grid's corner.
  const float width = Game().BackgroundSize[2] / 4.0f * zx, height = Game().BackgroundSize[3] / 3.0f * zy;
  const float left = world->m_pToolbar->SideColumnWidth();
  for (uint32_t place = 0; place < 6; ++place) {
    SCOPED_TRACE(place);
    const C3DVector3 at = level->PlacePosition(level->m_pEntries[place], place);
    EXPECT_FLOAT_EQ(at.x, left + static_cast<float>(place % 3 + 1) * width);
    EXPECT_FLOAT_EQ(at.y, zy * 10.0f + static_cast<float>(place / 3 + 1) * height);
    EXPECT_EQ(at.z, 0.0f);
  }
}

TEST_F(ShootStages, AGridStageReachedInsideTheLevelGetsItsPlaces) {
  ShootFile file = GalleryFile();
  // Copied before nextStage is set, so the second stage does not lead on to itself.
  file.stages.push_back(file.stages[0]);
  file.stages[0].nextStage = 1;
  file.stages[1].grid = 1;
  file.stages[1].columns = 2;
  file.stages[1].rows = 2;
  // No spawn delay, so a target can appear soon after the stage is entered.
  file.stages[1].minDelay = file.stages[1].maxDelay = 0;
  ASSERT_NE(Start(file), nullptr);
  // Stage 0 is left while m_CurrentStage still names it; the index changes afterwards.
  level->LeaveStage();
  level->m_CurrentStage = 1;
  ASSERT_EQ(level->EnterStage(kLevelStatePlaying), RESULT_OK);
  ASSERT_NE(level->ShootStageAt(1)->gridPlaces, nullptr);
  // The 2 x 2 grid has four places and the first stage six, so a count left over from that stage
  // would show.
  EXPECT_EQ(level->PlaceCount(), 4u);
  EXPECT_GE(FrameUntilShown(), 0);
}

TEST_F(ShootStages, TwoSlotsOnOneElementKeepTheStagePictureAcrossAReload) {
  ShootFile file = GalleryFile();
  file.slots[1].element = 3;  // slots 0 and 1 both show duck 3
  file.stages[0].picture = "sh_targets.png";
  ASSERT_NE(Start(file), nullptr);
  C3DEngine* renderer = RendererOf(&Data());
  // The first pass checks the layout made by Start, the second the one made after the reload.
  for (int entry = 0; entry < 2; ++entry) {
    SCOPED_TRACE(entry);
    // Comparing pointers alone would also pass for a texture already released, so it must still be
    // in the renderer's list.
    ASSERT_NE(renderer->m_plistTextures.Find(reinterpret_cast<uintptr_t>(level->m_pStageTexture)), nullptr);
    for (uint32_t slot = 0; slot < level->m_SlotCount; ++slot) {
      const uint32_t group = static_cast<uint32_t>(level->m_pSlots[slot].element);
      EXPECT_EQ(level->m_pModel->GetGroupTexture(group, 0), level->m_pStageTexture) << group;
    }
    EXPECT_EQ(level->m_pModel->GetGroupTexture(4, 0), nullptr);  // element 4 is no slot's
    // Left and entered again: the meshes are rebuilt, the places and picture laid out anew.
    ASSERT_EQ(level->UnloadReleaseModel(), RESULT_OK);
    // The meshes have to be back before LayoutTargets, which puts the picture on their groups.
    ReloadMeshes(file);
    ASSERT_EQ(level->LayoutTargets(), RESULT_OK);
  }
}

// The kind pages follow four general ones. With help for the bomb alone the duck is skipped
// without a gap: page 31 shows kind 1 and the closing page moves up to 32.
TEST_F(ShootStages, TheHelpPagesRunThroughEachKindWithAHelpTextThenTheClosingPage) {
  const struct {
    const char* name;
    int32_t duckHelp, bombHelp;
    std::vector<int32_t> pages;
    std::vector<int32_t> kinds;  // the help kind of each page
  } cases[] = {
      {"no kind help", -1, -1, {25, 28, 29, 30, 31}, {-1, -1, -1, -1, -1}},
      {"two kinds", 3, 4, {25, 28, 29, 30, 31, 32, 33}, {-1, -1, -1, -1, 0, 1, -1}},
      {"the bomb alone", -1, 4, {25, 28, 29, 30, 31, 32}, {-1, -1, -1, -1, 1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShootFile file = GalleryFile();
    file.stages[0].kinds[0].helpText = c.duckHelp;
    file.stages[0].kinds[1].helpText = c.bombHelp;
    ASSERT_NE(Start(file), nullptr);
    ASSERT_EQ(level->OpenHelpPager(kShootHelpId), RESULT_OK);
    // Opening the pager already shows the first page, so both lists start with it.
    std::vector<int32_t> pages{Game().HelpPage}, kinds{level->m_HelpKind};
    while (level->HasNextHelpPage()) {
      ASSERT_EQ(level->NextHelpPage(), RESULT_OK);
      pages.push_back(Game().HelpPage);
      kinds.push_back(level->m_HelpKind);
    }
    // Stepping past the closing page is refused, and the checks below still find that page
    // showing.
    EXPECT_EQ(level->NextHelpPage(), RESULT_FAILED);
    EXPECT_EQ(pages, c.pages);
    EXPECT_EQ(kinds, c.kinds);
    EXPECT_EQ(world->m_pPopupTuto->GetStringIndex(), Game().TutorialTable[1]);
    std::vector<int32_t> back{Game().HelpPage};
    while (level->HasPreviousHelpPage()) {
      ASSERT_EQ(level->PreviousHelpPage(), RESULT_OK);
      // Inserting at the front turns the backward walk round, so it can be compared with the same
      // list.
      back.insert(back.begin(), Game().HelpPage);
    }
    EXPECT_EQ(back, c.pages);
    EndWorld();
  }
}

}  // namespace
}  // namespace pelago_test
