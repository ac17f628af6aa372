// The built harbour and library played as a player plays them: a new game on the sample, mouse
// messages posted to the game's window at the places the elements show, one frame between them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Pelago/Menus.h"
#include "Pelago/NavigationLayout.h"
#include "Pelago/QuizSlots.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Pelago/ScreenLayeredTimer.h"
#include "Tarnel3D/3DContainer.h"
#include "Pelago/ScreenLayeredTooltipInventory.h"
#include "Pelago/Toolbar.h"
#include "Pelago/Particules.h"
#include "PostedMouse.h"
#include "ScenePoint.h"
#include "Screenshot/Screenshot.h"
#include "TarnelUtils/UtilsRandom.h"

namespace {

using pelago_test::ScenePoint;
using pelago_test::WindowPoint;

// The harbour's elements and panels.
enum : uint32_t { kChestOpen = 3, kNet, kShellA, kShellB, kAnchor, kLantern, kRope, kKey, kBottle, kBox, kLid };
enum : uint32_t { kPearl = 14, kCoin, kRing, kArrow, kGull };
constexpr uint32_t kCollectionPanel = 0;
constexpr uint32_t kToolsPanel = 1;
constexpr uint32_t kPadlock = 3;
// The library's.
enum : uint32_t { kBook = 3, kCandle, kGlobe, kHourglass, kCompass, kQuill, kScroll };
enum : uint8_t { kAnswerCompass, kAnswerCandle };

class ScenePlayTest : public pelago_test::PostedSampleWorld {
 protected:
  // A new game from the main menu's world, played until its first level takes clicks.
  void StartNewGame() {
    StartPostedWorld(true);
    Data().timeFactor = 1.0;
    SeedRandom(&Data().random, 7);
    ASSERT_EQ(world->NewGame(), RESULT_OK);
    Settle();
    ASSERT_EQ(world->m_ScreenState, kStateLevel);
  }
  void RunFrame() override {
    PostedSampleWorld::RunFrame();
    if (CScreenLayeredLevelVossik* scene = Scene()) statesSeen.insert(scene->m_State);
  }
  CScreenLayeredLevelVossik* Scene() {
    return dynamic_cast<CScreenLayeredLevelVossik*>(world->Level(world->m_CurrentLevel));
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Pump();
  }
  // Frames until the level takes clicks again: a requested level entered, the texts read on, the
  // help closed, the abuse overlay waited out and the transition faded.
  void Settle() {
    int steady = 0;
    for (int frame = 0; frame < 1000 && steady < 3; ++frame) {
      const int32_t state = world->m_ScreenState;
      if (state == kStateLevelTextRunning || state == kStateInGamePopup || state == kStateObjective) {
        Navigate(kNavNext);
      } else if (state == kStateHelp) {
        Navigate(kNavClose);
      } else {
        Pump();
      }
      const bool playing = world->m_ScreenState == kStateLevel && world->m_PendingScreenState == kStateNone &&
                           world->m_PendingLevel == -1 && world->m_pScreenshot->m_alpha == 0.0f;
      steady = playing ? steady + 1 : 0;
    }
  }
  // Frames, the texts read on, until the level is in that state; false when it never comes.
  bool PlayUntil(int32_t state) {
    for (int i = 0; i < 20 && Scene()->m_State != state; ++i) {
      Frames(10);
      Settle();
    }
    return Scene()->m_State == state;
  }
  void Navigate(int32_t button) {
    const MenuNavButton& at = world->m_pMenuDialog->m_navButtons[kNavClose - button];
    Gesture(static_cast<int>(at.x), static_cast<int>(at.y), {});
  }
  // A click where the element of the level or panel shows, (dx, dy) design units from its place.
  void ClickOn(const CScreenLayeredBase& screen, uint32_t element, float dx = 0.0f, float dy = 0.0f) {
    const WindowPoint at = ScenePoint(Data(), screen, element, dx, dy);
    Gesture(at.x, at.y, {});
  }
  // The count the toolbar lists for the element's name, 0 once the name has gone.
  int32_t ListedCount(uint32_t element) {
    CToolbar* toolbar = world->m_pToolbar;
    const int32_t name = static_cast<int32_t>(Scene()->m_pElements[element].itemId);
    for (int32_t i = 0; i < toolbar->EntryCount(); ++i) {
      if (toolbar->EntryAt(i)->key == name) return toolbar->EntryAt(i)->count;
    }
    return 0;
  }
  // The timer's restart button in the screen's corner.
  void ClickRestart() {
    C3DVector3 at{};
    world->m_pMenuDialog->m_pInGameButtons->FindById(kButtonCorner)->GetPosition(&at);
    Gesture(static_cast<int>(at.x), static_cast<int>(at.y), {});
  }
  // A click on the answer's text, where its slot puts it: two columns either side of the middle.
  void ClickAnswer(uint8_t answer) {
    const float places[kQuizSlots][2] = {{-1, 0.421875f}, {1, 0.296875f}, {-1, 0.671875f}, {1, 0.546875f}};
    uint8_t slot = 0;
    while (slot < kQuizSlots && Scene()->m_QuizOrder[slot] != answer) ++slot;
    ASSERT_LT(slot, kQuizSlots);
    const int x = 512 + static_cast<int>(places[slot][0] * 256.0f);
    const int y = static_cast<int>(places[slot][1] * 768.0f + 0.5f * world->m_gameTextStyle.height);
    Post(platform::WM_MOUSEMOVE, x, y);
    Gesture(x, y, {});
  }
  uint32_t Flags(uint32_t element) { return Scene()->m_pElements[element].flags; }
  size_t Particles() { return world->m_pParticules->GetParticleCount(); }

  std::set<int32_t> statesSeen;
};

TEST_F(ScenePlayTest, TheHarbourIsPlayedFromANewGameToTheRequestOfTheNextLevel) {
  ASSERT_NO_FATAL_FAILURE(StartNewGame());
  CScreenLayeredLevelVossik* scene = Scene();
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(world->m_CurrentLevel, 0);
  EXPECT_EQ(scene->m_State, kStateHiddenObjects);
  size_t sounds = 0;
  Calls();

  // The star on show, where it is drawn over its element's layer.
  ASSERT_LT(scene->m_CurrentStar, scene->m_StarCount);
  StarRecord& star = scene->m_pStars[scene->m_CurrentStar];
  const C3DVector3& layer = scene->m_pElements[star.element].position;
  ClickOn(*scene, static_cast<uint32_t>(star.element), star.x - layer.x, star.y - layer.y);
  EXPECT_NE(star.flags & kElementPendingToggle, 0u);
  Calls(&sounds);
  EXPECT_GE(sounds, 1u);

  // The bottle blinks, then the search begins again with every name.
  const int32_t shells = ListedCount(kShellA);
  ClickOn(*scene, kBottle);
  EXPECT_EQ(scene->m_NegativePending, static_cast<int32_t>(kBottle));
  Frames(60);
  EXPECT_EQ(scene->m_NegativePending, -1);
  EXPECT_EQ(scene->m_State, kStateHiddenObjects);
  EXPECT_EQ(ListedCount(kShellA), shells);

  // Two quick misses bring the abuse overlay.
  Gesture(500, 60, {});
  Gesture(520, 70, {});
  EXPECT_EQ(world->m_ScreenState, kStateAbuse);
  Settle();
  ASSERT_EQ(world->m_ScreenState, kStateLevel);

  // Each listed object fades with its sound and burst, and its name counts down.
  for (uint32_t element : {kShellA, kShellB, kAnchor, kLantern, kRope, kBox}) {
    SCOPED_TRACE(element);
    const int32_t count = ListedCount(element);
    const size_t particles = Particles();
    Calls();
    ClickOn(*scene, element);
    EXPECT_NE(Flags(element) & kElementFadingOut, 0u);
    Calls(&sounds);
    EXPECT_GE(sounds, 1u);
    EXPECT_GT(Particles(), particles);
    EXPECT_EQ(ListedCount(element), count - 1);
    Settle();

  }
  Frames(30);
  // The net shows once the rope is taken; the lid went with the box.
  EXPECT_NE(Flags(kNet) & kElementVisible, 0u);
  EXPECT_NE(Flags(kLid) & kElementPendingToggle, 0u);

  // The key goes to the tools with a marker, and opens the padlock there.
  auto* tools = dynamic_cast<CScreenLayeredTooltipInventory*>(world->m_ppTooltips[kToolsPanel]);
  ASSERT_NE(tools, nullptr);
  ClickOn(*scene, kKey);
  EXPECT_EQ(tools->m_SelectedKey, 0 << 16 | static_cast<int32_t>(kKey));
  EXPECT_NE(scene->CurrentScene()->markers[kKey], nullptr);
  Frames(20);
  ASSERT_EQ(tools->m_State, kPanelOpen);
  ClickOn(*tools, kPadlock);
  EXPECT_EQ(tools->m_SelectedKey, kNoItem);
  EXPECT_NE(Flags(kKey) & kElementPendingToggle, 0u);
  Settle();
  EXPECT_TRUE(PlayUntil(kStateCollection));
  EXPECT_NE(Flags(kChestOpen) & kElementVisible, 0u);

  // The treasures fly to the collection, which is complete with the last.
  for (uint32_t element : {kPearl, kCoin, kRing}) {
    SCOPED_TRACE(element);
    ClickOn(*scene, element);
    EXPECT_NE(Flags(element) & kElementPendingToggle, 0u);
    Settle();
  }
  EXPECT_TRUE(world->m_ppTooltips[kCollectionPanel]->CheckComplete());
  EXPECT_TRUE(PlayUntil(kLevelStateFinished));

  // All found: the gull can be caught, and the arrow asks for the next level.
  ClickOn(*scene, kGull);
  EXPECT_NE(Flags(kGull) & kElementPendingToggle, 0u);
  Settle();
  ClickOn(*scene, kArrow);
  EXPECT_EQ(world->m_PendingLevel, 1);
  EXPECT_EQ(statesSeen, (std::set<int32_t>{kStateHiddenObjects, kStateCollection, kLevelStateFinished}));
}

TEST_F(ScenePlayTest, TheLibraryIsPlayedThroughATimeOverRestartTheDarkAndItsQuiz) {
  ASSERT_NO_FATAL_FAILURE(StartNewGame());
  ASSERT_EQ(world->RequestLevel(2), RESULT_OK);
  Settle();
  CScreenLayeredLevelVossik* scene = Scene();
  ASSERT_EQ(world->m_CurrentLevel, 2);
  EXPECT_EQ(scene->m_State, 0);
  // Clicks wait until the opening sway has settled.
  for (int i = 0; i < 100 && scene->m_SwayTime > 0.0f; ++i) Pump();
  ASSERT_EQ(scene->m_SwayTime, 0.0f);

  // The names the draw listed: one found, then the time restarted, which brings it back.
  std::vector<uint32_t> listed;
  for (uint32_t e = kBook; e <= kCompass; ++e) {
    if (ListedCount(e) > 0) listed.push_back(e);
  }
  ASSERT_EQ(listed.size(), 4u);
  // The hourglass is found beside the plant's leaves, the others where they stand.
  const auto find = [&](uint32_t element) { ClickOn(*scene, element, element == kHourglass ? -16.0f : 0.0f); };
  find(listed[0]);
  EXPECT_NE(Flags(listed[0]) & kElementPendingToggle, 0u);
  Settle();
  const float remaining = world->m_pTimer->m_Remaining;
  ClickRestart();
  Settle();
  EXPECT_EQ(Flags(listed[0]) & kElementPendingToggle, 0u);
  EXPECT_GT(world->m_pTimer->m_Remaining, remaining);

  listed.clear();
  for (uint32_t e = kBook; e <= kCompass; ++e) {
    if (ListedCount(e) > 0) listed.push_back(e);
  }
  for (uint32_t element : listed) {
    SCOPED_TRACE(element);
    find(element);
    EXPECT_NE(Flags(element) & kElementPendingToggle, 0u);
    Settle();
  }
  // Then the dark: the scroll and the quill, where the light shines.
  for (int i = 0; i < 20 && scene->m_CurrentStage != 1; ++i) {
    Frames(10);
    Settle();
  }
  ASSERT_EQ(scene->m_CurrentStage, 1);
  EXPECT_EQ(scene->m_State, kStateBonusObjects);
  for (uint32_t element : {kScroll, kQuill}) {
    SCOPED_TRACE(element);
    // Only the quill's top shows above the desk.
    ClickOn(*scene, element, 0.0f, element == kQuill ? -24.0f : 0.0f);
    EXPECT_NE(Flags(element) & kElementPendingToggle, 0u);
    Settle();
  }
  ASSERT_TRUE(PlayUntil(kLevelStateQuiz));

  // A wrong answer keeps the quiz with its text; the right one follows its link.
  ClickAnswer(kAnswerCandle);
  EXPECT_EQ(scene->m_QuizSelected, kAnswerCandle);
  Navigate(kNavNext);
  EXPECT_EQ(scene->m_State, kLevelStateQuiz);
  Frames(2);
  EXPECT_EQ(world->m_ScreenState, kStateInGamePopup);
  Settle();
  ClickAnswer(kAnswerCompass);
  EXPECT_EQ(scene->m_QuizSelected, kAnswerCompass);
  Navigate(kNavNext);
  EXPECT_EQ(world->m_PendingLevel, 3);
}

}  // namespace
