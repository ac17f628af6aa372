// The hidden-object scene's help pages: the pages the pager visits, both ways, by what the scene
// and the profile allow, the help id that opens the pager by itself, and each page's text.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Pelago/GameData.h"
#include "Pelago/PopupText.h"
#include "Pelago/ScreenLayeredTooltipInventory.h"
#include "SceneFixture.h"

namespace {

constexpr uint32_t kBackground = 11;

class SceneHelpTest : public pelago_test::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    MakeScene({{kBackground, kElementVisible | kElementActive, 400, 300}}, 0);
    Game().CurrentProfile = 0;
    inventory.reset(new CScreenLayeredTooltipInventory(&Data(), 0));
  }
  uint8_t* Option(int id) { return &Game().ProfileRecords[0].options[id]; }
  // The pages of the pager of help id 0 from its first to its last, then back.
  std::vector<int32_t> Walk() {
    std::vector<int32_t> pages;
    EXPECT_EQ(scene->OpenHelpPager(0), RESULT_OK);
    pages.push_back(Game().HelpPage);
    while (scene->HasNextHelpPage() && Succeeded(scene->NextHelpPage())) pages.push_back(Game().HelpPage);
    while (scene->HasPreviousHelpPage() && Succeeded(scene->PreviousHelpPage())) pages.push_back(-Game().HelpPage);
    return pages;
  }

  // A panel the scene may name as the one in use; it is nobody else's.
  std::unique_ptr<CScreenLayeredTooltipInventory> inventory;
};

TEST_F(SceneHelpTest, ThePagerVisitsThePagesThatApplyBothWays) {
  const struct {
    const char* what;
    uint8_t helpOff, parallax, flashlight, panelInUse, simplePanels, inventories;
    int32_t state;
    std::vector<int32_t> pages;
  } kCases[] = {
      {"everything", 0, 1, 1, 1, 1, 1, kStateHiddenObjects,
       {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, -13, -12, -11, -10, -8, -7, -6, -5, -4, -3, -2, -1}},
      {"help off", 1, 1, 1, 1, 1, 1, kStateHiddenObjects,
       {1, 2, 6, 7, 10, 11, 12, 13, 14, -13, -12, -11, -10, -7, -6, -2, -1}},
      {"a plain scene", 0, 0, 0, 0, 0, 0, kStateHiddenObjects,
       {1, 2, 6, 10, 11, 12, 13, 14, -13, -12, -11, -10, -6, -2, -1}},
      {"finished", 0, 1, 1, 1, 1, 1, kLevelStateFinished,
       {1, 2, 3, 4, 6, 7, 10, 11, 12, 14, -12, -11, -10, -7, -6, -4, -3, -2, -1}},
  };
  for (const auto& c : kCases) {
    *Option(0) = c.helpOff;
    scene->m_Parallax = c.parallax;
    scene->m_State = c.state;
    Stage()->modes[kStateHiddenObjects].flashlight = c.flashlight;
    scene->m_pPanelInUse = c.panelInUse != 0 ? inventory.get() : nullptr;
    Game().ToolbarFeature7 = c.simplePanels;
    Game().ToolbarFeature8 = c.inventories;
    EXPECT_EQ(Walk(), c.pages) << c.what;
  }
  scene->m_pPanelInUse = nullptr;
}

TEST_F(SceneHelpTest, TheHelpIdNamesTheFirstUnseenHelpThatApplies) {
  scene->m_Parallax = 1;
  Stage()->modes[kStateHiddenObjects].flashlight = 1;
  Game().ToolbarFeature8 = 1;
  scene->m_pPanelInUse = inventory.get();
  EXPECT_EQ(scene->GetHelpId(), 1);
  *Option(1) = 1;
  EXPECT_EQ(scene->GetHelpId(), 3);
  *Option(3) = 1;
  EXPECT_EQ(scene->GetHelpId(), 4);
  scene->m_pPanelInUse = nullptr;  // page 8 skipped: its help does not apply
  EXPECT_EQ(scene->GetHelpId(), 0);
  *Option(1) = 0;
  *Option(0) = 1;  // help off: the pager opens only when asked for
  EXPECT_EQ(scene->GetHelpId(), 0);
  // Each help id's pager shows its own pages.
  const struct {
    int32_t id, first, last;
  } kPagers[] = {{1, 3, 4}, {2, 4, 4}, {3, 5, 5}, {4, 8, 8}, {0, 1, 14}, {7, 1, 14}};
  for (const auto& p : kPagers) {
    scene->m_HelpPagerId = p.id;
    EXPECT_EQ(scene->GetFirstHelpPage(), p.first) << p.id;
    EXPECT_EQ(scene->GetLastHelpPage(), p.last) << p.id;
  }
}

TEST_F(SceneHelpTest, EachPageShowsItsTutorialText) {
  for (int32_t entry = 0; entry < 20; ++entry) Game().TutorialTable[entry] = 500 + entry;
  const int32_t kEntries[] = {2, 4, 5, 0, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17};
  for (int32_t page = 1; page <= 14; ++page) {
    Game().HelpPage = page;
    ASSERT_EQ(scene->ShowHelpPage(), RESULT_OK);
    EXPECT_EQ(world->m_pPopupTuto->GetStringIndex(), 500 + kEntries[page - 1]) << page;
  }
  world->m_platformIndex = 4;  // a touch host explains the look switch otherwise
  Game().HelpPage = 3;
  ASSERT_EQ(scene->ShowHelpPage(), RESULT_OK);
  EXPECT_EQ(world->m_pPopupTuto->GetStringIndex(), 506);
  Game().HelpPage = 15;
  EXPECT_EQ(scene->ShowHelpPage(), RESULT_FAILED);
}

}  // namespace
