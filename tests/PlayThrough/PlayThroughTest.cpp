// The sample story played as a player plays it, from the first logo on, only through window
// messages, with a picture of every screen state it passes.
#include <gtest/gtest.h>

#include "GameRun.h"
#include "HiddenObjectPlay.h"
#include "MiniGamePlay.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Player.h"
#include "PngPicture.h"
#include "ScenePlayer.h"
#include "Pelago/Hint.h"
#include "Pelago/Menus.h"
#include "Pelago/MoreBonus.h"
#include "Pelago/NavigationLayout.h"
#include "Pelago/ScreenLayeredTooltipInventory.h"
#include "Pelago/Toolbar.h"
#include "Tarnel3D/3DContainer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace play_test {
namespace {

// The library's dark stage's objects and its quiz's answers.
constexpr uint32_t kLibraryQuill = 8;
constexpr uint32_t kLibraryScroll = 9;
// The main menu's bonus item, the bonus dialog's replay item, the sliding blocks' level.
constexpr uint32_t kMenuItemBonus = 2;
constexpr uint32_t kMenuItemReplay = 17;
constexpr int32_t kSlideLevel = 3;
enum : uint8_t { kAnswerCompass, kAnswerCandle };

class PlayThrough : public ::testing::Test {
 protected:
  // The harbour: a star, a hint, every listed object (the key through the tools panel), the
  // treasures, and the arrow on.
  void PlayHarbour() {
    ASSERT_NO_FATAL_FAILURE(player.EnterLevel("harbour"));
    auto* scene = dynamic_cast<CScreenLayeredLevelVossik*>(player.Level());
    ASSERT_NE(scene, nullptr);
    ASSERT_NO_FATAL_FAILURE(hiddenObjects.CollectStar(*scene));
    ASSERT_NO_FATAL_FAILURE(hiddenObjects.UseHint());
    // Half the list, the key picked into the tools panel, then the window closed.
    hiddenObjects.FindAll(*scene, kLevelStateFinished, 6);
    ASSERT_NO_FATAL_FAILURE(RestartAndContinue());
    scene = dynamic_cast<CScreenLayeredLevelVossik*>(player.Level());
    ASSERT_NE(scene, nullptr);
    hiddenObjects.FindAll(*scene, kLevelStateFinished, 40);
    player.Part("done");
    run.Picture("found");
    ASSERT_EQ(scene->m_State, kLevelStateFinished) << "objects left to find";
    ASSERT_NO_FATAL_FAILURE(player.LeaveLevel());
  }

  // What the player sees of a hidden-object level: each element's look, the list, the hint
  // gauge and what the panels hold.
  struct SceneView {
    std::vector<uint32_t> elementFlags;
    std::vector<std::pair<int32_t, int32_t>> list;
    uint16_t hints;
    float charge;
    std::vector<int32_t> panelItems;
  };
  SceneView View() {
    SceneView view{};
    const CScreenLayeredLevelBase* level = player.Level();
    constexpr uint32_t kLook = kElementVisible | kElementActive;
    for (uint32_t e = 0; e < level->m_ElementCount; ++e) view.elementFlags.push_back(level->m_pElements[e].flags & kLook);
    CToolbar* toolbar = run.world->m_pToolbar;
    for (int32_t i = 0; i < toolbar->EntryCount(); ++i) view.list.emplace_back(toolbar->EntryAt(i)->key, toolbar->EntryAt(i)->count);
    view.hints = run.world->m_pHint->GetCount();
    view.charge = run.world->m_pHint->GetChargeTime();
    for (uint32_t i = 0; i < run.world->m_TooltipCount; ++i) {
      auto* inventory = dynamic_cast<CScreenLayeredTooltipInventory*>(run.world->m_ppTooltips[i]);
      if (inventory != nullptr) view.panelItems.push_back(inventory->m_SelectedKey);
    }
    return view;
  }
  // 3: the window closed in the middle of the level, the program started again, the game
  // continued from the profile: the level as it was.
  void RestartAndContinue() {
    // Every fade of the last find over.
    run.Frames(30);
    const SceneView before = View();
    player.Part("closed");
    run.Close();
    ASSERT_FALSE(run.Running());
    ASSERT_TRUE(run.Start(run.renderer()));
    player.level = "restart";
    player.Part("");
    ASSERT_TRUE(player.ReachState(kStateMenu, 400)) << "the main menu did not come";
    player.ClickItem(0);
    ASSERT_EQ(run.world->m_pMenuDialog->m_dialogKind, kDialogProfiles);
    run.Picture("profiles");
    player.ClickItem(48);
    ASSERT_TRUE(player.ReachState(kStateLevel, 300)) << "the level did not come back";
    // As the first frame of play shows it, before the gauge charges on.
    const SceneView after = View();
    EXPECT_EQ(after.elementFlags, before.elementFlags);
    EXPECT_EQ(after.list, before.list);
    EXPECT_EQ(after.hints, before.hints);
    // The gauge's charge as saved, give or take the frame that drew it.
    EXPECT_NEAR(after.charge, before.charge, 1.5f);
    EXPECT_EQ(after.panelItems, before.panelItems);
    ASSERT_NO_FATAL_FAILURE(player.ContinueLevel("harbour_continued"));
  }

  // The hidden-object player of the scene tests, driven through this run's frames and queue.
  pelago_test::ScenePlayer Scenes() {
    return pelago_test::ScenePlayer(
        *run.world, [this] { run.Frame(); },
        [this](uint32_t message, int x, int y, platform::WPARAM wParam) {
          run.Post(message, static_cast<float>(x), static_cast<float>(y), wParam);
          run.Frame();
        });
  }

  // The library: four of its names against the clock, the scroll and the quill by the
  // flashlight, then the quiz answered wrongly, which keeps it, and rightly, which leads on.
  void PlayLibrary() {
    ASSERT_NO_FATAL_FAILURE(player.EnterLevel("library"));
    auto* scene = dynamic_cast<CScreenLayeredLevelVossik*>(player.Level());
    ASSERT_NE(scene, nullptr);
    hiddenObjects.FindAll(*scene, kStateBonusObjects, 40);
    player.Part("dark");
    run.Picture("entered");
    ASSERT_EQ(scene->m_State, kStateBonusObjects) << "the timed search did not end";
    pelago_test::ScenePlayer scenes = Scenes();
    for (int i = 0; i < 20 && scene->m_CurrentStage != 1; ++i) {
      scenes.Frames(10);
      scenes.Settle();
    }
    ASSERT_EQ(scene->m_CurrentStage, 1);
    for (uint32_t element : {kLibraryScroll, kLibraryQuill}) {
      // Only the quill's top shows above the desk.
      scenes.ClickOn(*scene, element, 0.0f, element == kLibraryQuill ? -24.0f : 0.0f);
      EXPECT_NE(scene->m_pElements[element].flags & kElementPendingToggle, 0u) << "element " << element;
      scenes.Settle();
    }
    ASSERT_TRUE(scenes.PlayUntil(kLevelStateQuiz)) << "no quiz";
    player.Part("quiz");
    run.Picture("asked");
    scenes.ClickAnswer(kAnswerCandle);
    run.Picture("wrong");
    scenes.Navigate(kNavNext);
    EXPECT_EQ(scene->m_State, kLevelStateQuiz) << "a wrong answer ended the quiz";
    scenes.Settle();
    scenes.ClickAnswer(kAnswerCompass);
    EXPECT_EQ(scene->m_QuizSelected, kAnswerCompass);
    run.Picture("right");
    scenes.Navigate(kNavNext);
    ASSERT_TRUE(run.FramesUntil([&] { return player.Left(scene); }, 300)) << "the right answer did not lead on";
  }

  // The mosaic's picture, the story's last text over the outro, the outro closed: the main menu,
  // the profile's story completed.
  void PlayEnd() {
    pelago_test::ScenePlayer scenes = Scenes();
    player.level = "end";
    player.Part("");
    ASSERT_TRUE(player.ReachState(kStateLevelOverlay, 60)) << "the solved picture did not show";
    run.Frames(15);
    run.Picture("picture");
    scenes.Navigate(kNavNext);
    ASSERT_TRUE(player.ReachState(kStateEndPopup, 200)) << "the story's last text did not come";
    run.Frames(20);
    // The text is read on page by page, as the level's texts are.
    for (int page = 0; page < 10 && player.State() == kStateEndPopup; ++page) {
      run.Picture("text");
      // The captain says it in his speech bubble, white over the outro.
      const size_t white = player.PixelsAboveButtons([](uint32_t pixel) {
        return ((pixel >> 16) & 0xFF) > 230 && ((pixel >> 8) & 0xFF) > 230 && (pixel & 0xFF) > 230;
      });
      EXPECT_GT(white, 2000u) << "page " << page << " of the story's last text shows no bubble";
      scenes.Navigate(kNavNext);
      scenes.Frames(10);
    }
    ASSERT_TRUE(player.ReachState(kStateEndIdle, 600)) << "the outro did not settle";
    run.Picture("outro");
    EXPECT_EQ(run.Game().ProfileRecords[run.Game().CurrentProfile].completed, 1);
    scenes.Navigate(kNavClose);
    ASSERT_TRUE(player.ReachState(kStateMenu, 400)) << "the outro did not lead to the main menu";
  }

  // From the main menu to the replay screen, the sliding blocks replayed and won, and back.
  void PlayReplay() {
    player.level = "replay";
    player.Part("");
    player.ClickItem(kMenuItemBonus);
    ASSERT_EQ(run.world->m_pMenuDialog->m_dialogKind, kDialogBonus);
    player.ClickItem(kMenuItemReplay);
    ASSERT_TRUE(player.ReachState(kStateReplay, 200)) << "the replay screen did not come";
    run.Frames(20);
    run.Picture("screen");
    // The first page's thumbnails lie whole on the screen, above the navigation buttons.
    const CMoreBonus* replay = run.world->m_pMoreBonus;
    const float bottomLine = ReadNavigationLayout(&run.Data()).bottomLine;
    const uint32_t shown = std::min(replay->GetItemCount(), replay->GetColumns() * replay->GetRows());
    for (uint32_t item = 0; item < shown; ++item) {
      ContainerExtents bounds{};
      replay->GetRoot()->FindById(item)->GetBounds(&bounds, kContainerTypeObject);
      EXPECT_GE(bounds.left, 0.0f) << "thumbnail " << item;
      EXPECT_GE(bounds.top, 0.0f) << "thumbnail " << item;
      EXPECT_LE(bounds.right, static_cast<float>(kRunWidth)) << "thumbnail " << item;
      EXPECT_LE(bounds.bottom, bottomLine) << "thumbnail " << item;
    }
    player.ClickReplayOf(kSlideLevel);
    ASSERT_TRUE(player.ReachState(kStateLevel, 300)) << "the replayed level did not come";
    ASSERT_EQ(run.world->m_CurrentLevel, kSlideLevel);
    ASSERT_NO_FATAL_FAILURE(miniGames.PlaySliding());
    ASSERT_TRUE(player.ReachState(kStateReplay, 300)) << "the won replay did not lead back to the replay screen";
    run.Picture("back");
  }

  // Every level of the story in its order, each won.
  void PlayStoryLevels() {
    ASSERT_NO_FATAL_FAILURE(PlayHarbour());
    ASSERT_NO_FATAL_FAILURE(player.EnterLevel("gems"));
    ASSERT_NO_FATAL_FAILURE(miniGames.PlayMatch3());
    ASSERT_NO_FATAL_FAILURE(player.LeaveLevel());
    ASSERT_NO_FATAL_FAILURE(PlayLibrary());
    ASSERT_NO_FATAL_FAILURE(player.EnterLevel("slide"));
    ASSERT_NO_FATAL_FAILURE(miniGames.PlaySliding());
    ASSERT_NO_FATAL_FAILURE(player.LeaveLevel());
    ASSERT_NO_FATAL_FAILURE(player.EnterLevel("gallery"));
    ASSERT_NO_FATAL_FAILURE(miniGames.PlayShoot());
    ASSERT_NO_FATAL_FAILURE(player.LeaveLevel());
    ASSERT_NO_FATAL_FAILURE(player.EnterLevel("mosaic"));
    ASSERT_NO_FATAL_FAILURE(miniGames.PlayJigsaw());
  }

  GameRun run;
  Player player{&run};
  HiddenObjectPlay hiddenObjects{&player};
  MiniGamePlay miniGames{&player};
};

// The engine's cross-renderer threshold: 99.5 percent of the pixels within 2 levels a channel.
// Where a moment shows what the renderers draw apart by their own rules, their pictures still
// show the same things in the same places: 99 percent within 64 levels.
constexpr int kMatchTolerance = 2;
constexpr double kMatchShare = 0.995;
constexpr int kOwnLookTolerance = 64;
constexpr double kOwnLookShare = 0.99;

TEST_F(PlayThrough, WholeStoryOnDirect3D) {
  ASSERT_TRUE(run.Start(test::Renderer::Direct3D));
  ASSERT_NO_FATAL_FAILURE(player.StartNewGame(u"Ann"));
  ASSERT_NO_FATAL_FAILURE(PlayStoryLevels());
  ASSERT_NO_FATAL_FAILURE(PlayEnd());
  ASSERT_NO_FATAL_FAILURE(PlayReplay());
}

// The same script from the first logo through the story's levels, one of each kind at least;
// each of its pictures agrees with the Direct3D run's of the same moment.
TEST_F(PlayThrough, EveryLevelKindOnOpenGL) {
  ASSERT_TRUE(run.Start(test::Renderer::OpenGL));
  ASSERT_NO_FATAL_FAILURE(player.StartNewGame(u"Ann"));
  ASSERT_NO_FATAL_FAILURE(PlayStoryLevels());
  ASSERT_FALSE(run.pictureNames.empty());
  // Most moments show nothing the renderers draw apart, and meet the strict rule.
  EXPECT_LT(run.rendererOwnLooks.size(), run.pictureNames.size() / 2);
  for (const std::string& name : run.pictureNames) {
    SCOPED_TRACE(name);
    std::vector<uint32_t> gl, dx;
    uint32_t glWidth = 0, glHeight = 0, dxWidth = 0, dxHeight = 0;
    ASSERT_TRUE(test::ReadPicture(name + "_gl", &gl, &glWidth, &glHeight));
    ASSERT_TRUE(test::ReadPicture(name + "_dx81", &dx, &dxWidth, &dxHeight))
        << "the Direct3D run has no picture of this moment";
    const bool ownLooks = run.rendererOwnLooks.count(name) != 0;
    EXPECT_GE(test::MatchingShare(gl, dx, ownLooks ? kOwnLookTolerance : kMatchTolerance),
              ownLooks ? kOwnLookShare : kMatchShare);
  }
}

}  // namespace
}  // namespace play_test
