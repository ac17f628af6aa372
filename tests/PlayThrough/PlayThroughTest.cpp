// The sample game played from the first logo to the end of its story as a player plays it, only
// through window messages, with a picture of every screen state it passes.
#include <gtest/gtest.h>

#include "GameRun.h"
#include "HiddenObjectPlay.h"
#include "MiniGamePlay.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Player.h"

namespace play_test {
namespace {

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
    hiddenObjects.FindAll(*scene, kLevelStateFinished, 40);
    player.Part("done");
    run.Picture("found");
    ASSERT_EQ(scene->m_State, kLevelStateFinished) << "objects left to find";
    ASSERT_NO_FATAL_FAILURE(player.LeaveLevel());
  }

  // The library: four of its names against the clock, then on into the dark.
  void PlayLibrary() {
    ASSERT_NO_FATAL_FAILURE(player.EnterLevel("library"));
    auto* scene = dynamic_cast<CScreenLayeredLevelVossik*>(player.Level());
    ASSERT_NE(scene, nullptr);
    hiddenObjects.FindAll(*scene, kStateBonusObjects, 40);
    player.Part("dark");
    run.Picture("entered");
    ASSERT_EQ(scene->m_State, kStateBonusObjects) << "the timed search did not end";
  }

  GameRun run;
  Player player{&run};
  HiddenObjectPlay hiddenObjects{&player};
  MiniGamePlay miniGames{&player};
};

TEST_F(PlayThrough, WholeStoryOnDirect3D) {
  ASSERT_TRUE(run.Start(test::Renderer::Direct3D));
  ASSERT_NO_FATAL_FAILURE(player.StartNewGame(u"Ann"));
  ASSERT_NO_FATAL_FAILURE(PlayHarbour());
  ASSERT_NO_FATAL_FAILURE(player.EnterLevel("gems"));
  ASSERT_NO_FATAL_FAILURE(miniGames.PlayMatch3());
  ASSERT_NO_FATAL_FAILURE(player.LeaveLevel());
  ASSERT_NO_FATAL_FAILURE(PlayLibrary());
}

}  // namespace
}  // namespace play_test
