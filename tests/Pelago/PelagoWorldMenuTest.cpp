// The main menu's scene in the world: which scene state 6 prepares, the settle of state 9, the
// parallax that follows the pointer in state 10, and the scenes' release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pelago/ScreenLayeredLevelBase.h"
#include "Pelago/ScreenLayeredMenu.h"
#include "RecordingGameFixture.h"
#include "SampleWorld.h"
#include "Tarnel3D/3DObject.h"
#include "support/RecordingObject.h"
#include "TarnelUtils/UtilsString.h"
#include "TarnelUtils/UtilsStream_Memory.h"

namespace {

// Loose files for the descriptions and the models, loose textures.
constexpr int32_t kLooseEverything = 0x4044;

// A scene of one element at (400, 300), a 10 x 10 quad, moving by zoom 0.35 and slide 28.
const std::vector<pelago_test::MenuFixtureElement> kScene = {{400, 300, 10, 10, "", 0.35f, 28.0f}};

class TestLevel : public CScreenLayeredLevelBase {
 public:
  using CScreenLayeredLevelBase::CScreenLayeredLevelBase;
  TResult AllocateStages(uint32_t) override { return RESULT_OK; }
  LayeredStage* GetStage(uint32_t) override { return nullptr; }
};

class PelagoWorldMenuTest : public test::RecordingGameFixture {
 protected:
  void SetUp() override {
    RecordingGameFixture::SetUp();
    CGameData* game = world.GameData();
    game->DesignSize[0] = 1024.0f;
    game->DesignSize[1] = 768.0f;
    game->LayoutFactor[0] = game->LayoutFactor[1] = 1.0f;
    StringCopy(game->RawPrefix, kGamePathUnits, u"_raw.full.Win32/");
    world.m_sourceSelector = kLooseEverything;
    std::filesystem::create_directories(folder.File("_raw.full.Win32"));
    for (int scene = 0; scene < 2; ++scene) {
      for (const pelago_test::ArchiveEntry& file : pelago_test::MenuSceneFiles(scene, kScene)) {
        test::WriteFileBytes(folder.File(file.name), file.data);
      }
    }
    world.m_pIntroMenu = MakeScene(0);
    world.m_pOutroMenu = MakeScene(1);
  }

  CScreenLayeredMenu* MakeScene(uint16_t index) {
    auto* scene = new CScreenLayeredMenu(&Data(), index);
    EXPECT_EQ(scene->Create(), RESULT_OK);
    const std::string bytes = pelago_test::MenuSceneDescription(kScene);
    CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
    EXPECT_EQ(stream.Open(), RESULT_OK);
    EXPECT_EQ(scene->ReadReleaseData(&stream), RESULT_OK);
    stream.Close();
    return scene;
  }
  void MovePointer(int32_t x, int32_t y) {
    Send(platform::WM_MOUSEMOVE, 0, static_cast<platform::LPARAM>(x | (y << 16)));
  }
  // The x at which the scene's element was drawn last.
  float DrawnX(CScreenLayeredMenu* scene) {
    return static_cast<test::RecordingObject*>(scene->m_pModel)->drawnMatrix.m[12];
  }
};

TEST_F(PelagoWorldMenuTest, TheMenuShowsTheOutroSceneOnceAProfileFinishedTheStory) {
  for (const bool finished : {false, true, false}) {
    SCOPED_TRACE(finished);
    world.GameData()->ProfileRecords[2].stamped = finished ? 1 : 0;
    world.m_ScreenState = kStateMenuPrepare;
    world.m_pScreenshot->m_alpha = 0.0f;
    world.m_pIntroMenu->m_AppearProgress = 0.5f;
    world.m_pOutroMenu->m_AppearProgress = 0.5f;
    Frame();
    CScreenLayeredMenu* shown = finished ? world.m_pOutroMenu : world.m_pIntroMenu;
    CScreenLayeredMenu* other = finished ? world.m_pIntroMenu : world.m_pOutroMenu;
    EXPECT_EQ(world.m_pCurrentMenu, shown);
    EXPECT_EQ(shown->m_Loaded, 1);
    EXPECT_EQ(shown->m_AppearProgress, 0.0f);
    EXPECT_EQ(other->m_Loaded, 0) << "only one scene's pictures are held";
    EXPECT_EQ(other->m_pModel->GetGroupCount(), 0u);
    EXPECT_EQ(world.m_ScreenState, kStateMenuSettle);
  }
}

TEST_F(PelagoWorldMenuTest, TheSceneSettlesFromItsStoredOffsetThenFollowsThePointer) {
  world.m_pCurrentMenu = world.PrepareIntroMenu();
  CScreenLayeredMenu* scene = world.m_pCurrentMenu;
  ASSERT_EQ(scene->m_Loaded, 1);
  const float stored[3] = {1.0f, 0.0f, 0.0f};
  scene->StoreParallax(stored);
  world.m_ScreenState = kStateMenuSettle;
  world.m_pScreenshot->m_alpha = 0.0f;
  // Progress 0.5 after the first frame: half the stored offset; 1.0 after the second.
  Frame();
  EXPECT_EQ(world.m_ScreenState, kStateMenuSettle);
  EXPECT_FLOAT_EQ(DrawnX(scene), 400.0f + 1.35f * 28.0f * 0.5f);
  Frame();
  EXPECT_EQ(world.m_ScreenState, kStateMenuSettle);
  Frame();
  EXPECT_EQ(world.m_ScreenState, kStateMenu) << "the settle ends at once in the main menu";
  EXPECT_EQ(world.m_PendingScreenState, kStateNone);

  // The pointer from x 256 to 768 turns the offset from 0.5 to -0.5: the element moves by
  // 1.35 x 28 to the left.
  MovePointer(256, 192);
  Frame();
  EXPECT_FLOAT_EQ(world.GameData()->ParallaxOffset[0], 0.5f);
  EXPECT_FLOAT_EQ(world.GameData()->ParallaxOffset[1], 0.5f);
  const float left = DrawnX(scene);
  MovePointer(768, 192);
  Frame();
  EXPECT_FLOAT_EQ(world.GameData()->ParallaxOffset[0], -0.5f);
  EXPECT_NEAR(left - DrawnX(scene), 37.8f, 1e-3f);
}

// The pointer is measured against the screen, not the game's default size: on a screen half
// that size its centre leaves the scene at rest and a quarter of it from there turns it halfway.
TEST_F(PelagoWorldMenuTest, OnASmallScreenThePointerTurnsTheSceneFromTheScreensCentre) {
  Data().virtualWidth = 512;
  Data().virtualHeight = 384;
  world.m_pCurrentMenu = world.PrepareIntroMenu();
  world.m_ScreenState = kStateMenu;
  world.m_pScreenshot->m_alpha = 0.0f;
  const struct {
    int32_t x, y;
    float offset[2];
  } kCases[] = {{256, 192, {0.0f, 0.0f}}, {128, 96, {0.5f, 0.5f}}, {384, 288, {-0.5f, -0.5f}}};
  for (const auto& c : kCases) {
    MovePointer(c.x, c.y);
    Frame();
    EXPECT_FLOAT_EQ(world.GameData()->ParallaxOffset[0], c.offset[0]) << c.x;
    EXPECT_FLOAT_EQ(world.GameData()->ParallaxOffset[1], c.offset[1]) << c.y;
  }
}

TEST_F(PelagoWorldMenuTest, TheParallaxOffsetIsClampedInXAndY) {
  const float offsets[][3] = {{3.0f, -2.0f, 5.0f}, {-1.5f, 0.25f, -7.0f}};
  const float stored[][3] = {{1.0f, -1.0f, 5.0f}, {-1.0f, 0.25f, -7.0f}};
  for (int i = 0; i < 2; ++i) {
    world.SetParallax(offsets[i]);
    for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(world.GameData()->ParallaxOffset[axis], stored[i][axis]);
  }
}

TEST_F(PelagoWorldMenuTest, PreparingAMenuUnloadsTheOtherSceneAndTheCurrentLevel) {
  TestLevel level(&Data(), 0);
  CScreenLayeredLevelBase* levels[1] = {&level};
  world.m_ppLevels = levels;
  world.m_LevelCount = 1;
  world.m_CurrentLevel = 0;
  level.m_Loaded = 1;
  ASSERT_EQ(world.m_pOutroMenu->LoadReleaseModel(), RESULT_OK);
  EXPECT_EQ(world.PrepareIntroMenu(), world.m_pIntroMenu);
  EXPECT_EQ(world.m_pOutroMenu->m_Loaded, 0);
  EXPECT_EQ(world.m_pIntroMenu->m_Loaded, 1);
  EXPECT_EQ(level.m_Loaded, 0);
  world.m_ppLevels = nullptr;
  world.m_LevelCount = 0;
  // A scene already loaded is not loaded again; its animation restarts.
  C3DObject* model = world.m_pIntroMenu->m_pModel;
  model->Lock();
  model->SetVertexPosition(0, -5.0f, 0.0f, 0.0f);
  model->Unlock(1);
  world.m_pIntroMenu->m_AppearProgress = 0.75f;
  EXPECT_EQ(world.PrepareIntroMenu(), world.m_pIntroMenu);
  C3DVector3 vertex;
  model->Lock();
  model->GetVertexPosition(&vertex, 0);
  model->Unlock(0);
  EXPECT_EQ(vertex.x, -5.0f);
  EXPECT_EQ(world.m_pIntroMenu->m_AppearProgress, 0.0f);
  EXPECT_EQ(world.PrepareOutroMenu(), world.m_pOutroMenu);
  EXPECT_EQ(world.m_pIntroMenu->m_Loaded, 0);
  EXPECT_EQ(world.m_pOutroMenu->m_Loaded, 1);
}

}  // namespace
