// The built harbour and library played as a player plays them: a new game on the sample, mouse
// messages posted to the game's window at the places the elements show, one frame between them.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Pelago/ScreenLayeredTimer.h"
#include "Pelago/ScreenLayeredTooltipInventory.h"
#include "Pelago/Particules.h"
#include "PostedMouse.h"
#include "Pelago/NavigationLayout.h"
#include "ScenePlayer.h"
#include "TarnelUtils/UtilsRandom.h"

namespace {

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
    player = std::make_unique<pelago_test::ScenePlayer>(
        *world, [this] { Pump(); },
        [this](uint32_t message, int x, int y, platform::WPARAM wParam) { Post(message, x, y, wParam); });
    ASSERT_EQ(world->NewGame(), RESULT_OK);
    player->Settle();
    ASSERT_EQ(world->m_ScreenState, kStateLevel);
  }
  void RunFrame() override {
    PostedSampleWorld::RunFrame();
    if (CScreenLayeredLevelVossik* scene = Scene()) statesSeen.insert(scene->m_State);
  }
  CScreenLayeredLevelVossik* Scene() { return player->Scene(); }
  uint32_t Flags(uint32_t element) { return Scene()->m_pElements[element].flags; }
  size_t Particles() { return world->m_pParticules->GetParticleCount(); }

  std::unique_ptr<pelago_test::ScenePlayer> player;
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
  player->ClickOn(*scene, static_cast<uint32_t>(star.element), star.x - layer.x, star.y - layer.y);
  EXPECT_NE(star.flags & kElementPendingToggle, 0u);
  Calls(&sounds);
  EXPECT_GE(sounds, 1u);

  // The bottle blinks, then the search begins again with every name.
  const int32_t shells = player->ListedCount(kShellA);
  player->ClickOn(*scene, kBottle);
  EXPECT_EQ(scene->m_NegativePending, static_cast<int32_t>(kBottle));
  player->Frames(60);
  EXPECT_EQ(scene->m_NegativePending, -1);
  EXPECT_EQ(scene->m_State, kStateHiddenObjects);
  EXPECT_EQ(player->ListedCount(kShellA), shells);

  // Two quick misses bring the abuse overlay.
  Gesture(500, 60, {});
  Gesture(520, 70, {});
  EXPECT_EQ(world->m_ScreenState, kStateAbuse);
  player->Settle();
  ASSERT_EQ(world->m_ScreenState, kStateLevel);

  // Each listed object fades with its sound and burst, and its name counts down.
  for (uint32_t element : {kShellA, kShellB, kAnchor, kLantern, kRope, kBox}) {
    SCOPED_TRACE(element);
    const int32_t count = player->ListedCount(element);
    const size_t particles = Particles();
    Calls();
    player->ClickOn(*scene, element);
    EXPECT_NE(Flags(element) & kElementFadingOut, 0u);
    Calls(&sounds);
    EXPECT_GE(sounds, 1u);
    EXPECT_GT(Particles(), particles);
    EXPECT_EQ(player->ListedCount(element), count - 1);
    player->Settle();

  }
  player->Frames(30);
  // The net shows once the rope is taken; the lid went with the box.
  EXPECT_NE(Flags(kNet) & kElementVisible, 0u);
  EXPECT_NE(Flags(kLid) & kElementPendingToggle, 0u);

  // The key goes to the tools with a marker, and opens the padlock there.
  auto* tools = dynamic_cast<CScreenLayeredTooltipInventory*>(world->m_ppTooltips[kToolsPanel]);
  ASSERT_NE(tools, nullptr);
  player->ClickOn(*scene, kKey);
  EXPECT_EQ(tools->m_SelectedKey, 0 << 16 | static_cast<int32_t>(kKey));
  EXPECT_NE(scene->CurrentScene()->markers[kKey], nullptr);
  player->Frames(20);
  ASSERT_EQ(tools->m_State, kPanelOpen);
  player->ClickOn(*tools, kPadlock);
  EXPECT_EQ(tools->m_SelectedKey, kNoItem);
  EXPECT_NE(Flags(kKey) & kElementPendingToggle, 0u);
  player->Settle();
  EXPECT_TRUE(player->PlayUntil(kStateCollection));
  EXPECT_NE(Flags(kChestOpen) & kElementVisible, 0u);

  // The treasures fly to the collection, which is complete with the last.
  for (uint32_t element : {kPearl, kCoin, kRing}) {
    SCOPED_TRACE(element);
    player->ClickOn(*scene, element);
    EXPECT_NE(Flags(element) & kElementPendingToggle, 0u);
    player->Settle();
  }
  EXPECT_TRUE(world->m_ppTooltips[kCollectionPanel]->CheckComplete());
  EXPECT_TRUE(player->PlayUntil(kLevelStateFinished));

  // All found: the gull can be caught, and the arrow asks for the next level.
  player->ClickOn(*scene, kGull);
  EXPECT_NE(Flags(kGull) & kElementPendingToggle, 0u);
  player->Settle();
  player->ClickOn(*scene, kArrow);
  EXPECT_EQ(world->m_PendingLevel, 1);
  EXPECT_EQ(statesSeen, (std::set<int32_t>{kStateHiddenObjects, kStateCollection, kLevelStateFinished}));
}

TEST_F(ScenePlayTest, TheLibraryIsPlayedThroughATimeOverRestartTheDarkAndItsQuiz) {
  ASSERT_NO_FATAL_FAILURE(StartNewGame());
  ASSERT_EQ(world->RequestLevel(2), RESULT_OK);
  player->Settle();
  CScreenLayeredLevelVossik* scene = Scene();
  ASSERT_EQ(world->m_CurrentLevel, 2);
  EXPECT_EQ(scene->m_State, 0);
  // Clicks wait until the opening sway has settled.
  for (int i = 0; i < 100 && scene->m_SwayTime > 0.0f; ++i) Pump();
  ASSERT_EQ(scene->m_SwayTime, 0.0f);

  // The names the draw listed: one found, then the time restarted, which brings it back.
  std::vector<uint32_t> listed;
  for (uint32_t e = kBook; e <= kCompass; ++e) {
    if (player->ListedCount(e) > 0) listed.push_back(e);
  }
  ASSERT_EQ(listed.size(), 4u);
  // The hourglass is found beside the plant's leaves, the others where they stand.
  const auto find = [&](uint32_t element) { player->ClickOn(*scene, element, element == kHourglass ? -16.0f : 0.0f); };
  find(listed[0]);
  EXPECT_NE(Flags(listed[0]) & kElementPendingToggle, 0u);
  player->Settle();
  const float remaining = world->m_pTimer->m_Remaining;
  player->ClickRestart();
  player->Settle();
  EXPECT_EQ(Flags(listed[0]) & kElementPendingToggle, 0u);
  EXPECT_GT(world->m_pTimer->m_Remaining, remaining);

  listed.clear();
  for (uint32_t e = kBook; e <= kCompass; ++e) {
    if (player->ListedCount(e) > 0) listed.push_back(e);
  }
  for (uint32_t element : listed) {
    SCOPED_TRACE(element);
    find(element);
    EXPECT_NE(Flags(element) & kElementPendingToggle, 0u);
    player->Settle();
  }
  // Then the dark: the scroll and the quill, where the light shines.
  for (int i = 0; i < 20 && scene->m_CurrentStage != 1; ++i) {
    player->Frames(10);
    player->Settle();
  }
  ASSERT_EQ(scene->m_CurrentStage, 1);
  EXPECT_EQ(scene->m_State, kStateBonusObjects);
  for (uint32_t element : {kScroll, kQuill}) {
    SCOPED_TRACE(element);
    // Only the quill's top shows above the desk.
    player->ClickOn(*scene, element, 0.0f, element == kQuill ? -24.0f : 0.0f);
    EXPECT_NE(Flags(element) & kElementPendingToggle, 0u);
    player->Settle();
  }
  ASSERT_TRUE(player->PlayUntil(kLevelStateQuiz));

  // A wrong answer keeps the quiz with its text; the right one follows its link.
  player->ClickAnswer(kAnswerCandle);
  EXPECT_EQ(scene->m_QuizSelected, kAnswerCandle);
  player->Navigate(kNavNext);
  EXPECT_EQ(scene->m_State, kLevelStateQuiz);
  player->Frames(2);
  EXPECT_EQ(world->m_ScreenState, kStateInGamePopup);
  player->Settle();
  player->ClickAnswer(kAnswerCompass);
  EXPECT_EQ(scene->m_QuizSelected, kAnswerCompass);
  player->Navigate(kNavNext);
  EXPECT_EQ(world->m_PendingLevel, 3);
}

}  // namespace
