// The gallery played in the sample world: seeded spawns, the targets' lives, clicks on them and on
// the mini-game buttons, the score, the round and the end of the stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Pelago/Hint.h"
#include "Pelago/Menus.h"
#include "Pelago/MiniGameCharge.h"
#include "Pelago/MiniGameLevel.h"
#include "Pelago/PopupText.h"
#include "ShootFixture.h"
#include "Tarnel3D/3DContainer.h"

namespace pelago_test {
namespace {

// Adds a gallery in which one known duck is the sole possible target, and the screen place of a
// mini-game button, which has to be asked for after a frame has laid the buttons out.
class ShootPlay : public ShootWorld {
 protected:
  // The gallery with only the first slot (a duck) enabled, shown 2 s.
  static ShootFile OneDuck() {
    ShootFile file = GalleryFile();
    for (size_t i = 1; i < file.slots.size(); ++i) file.slots[i].enabled = 0;
    file.stages[0].minLife = file.stages[0].maxLife = 2;
    return file;
  }
  // The in-game button's screen place as the frame laid it out.
  C3DVector3 Button(int32_t id) {
    C3DVector3 at{};
    C3DContainer* button = world->m_pMenuDialog->m_pInGameButtons->FindById(static_cast<uint32_t>(id));
    // A missing button is recorded as a failure and the origin is returned, so the test goes on
    // rather than stopping here.
    EXPECT_NE(button, nullptr);
    if (button != nullptr) button->GetPosition(&at);
    return at;
  }
};

TEST_F(ShootPlay, ADuckAppearsIsShownEscapesAndCostsItsPointsOnceItsPopupFaded) {
  ASSERT_NE(Start(OneDuck()), nullptr);
  const int32_t place = FrameUntilShown();
  ASSERT_GE(place, 0);
  const ShootEntry& entry = level->m_pEntries[place];
  int shown = 0;
  while (entry.state == kTargetShown) {
    Frames();
    ++shown;
  }
  // Two seconds of thirtieths, give or take the frame that crosses 0.
  EXPECT_NEAR(shown, 60, 1);
  EXPECT_EQ(entry.state, kTargetEscaping);
  int vanishing = 0;
  while (entry.slot != kFreePlace) {
    Frames();
    ++vanishing;
  }
  // The duck's vanish time of 0.4 s is 12 frames of a thirtieth. Its -5 is not in the score yet:
  // it waits in the popup and is added once that is gone, within the 13 frames below.
  EXPECT_NEAR(vanishing, 12, 1);
  EXPECT_EQ(level->m_Score, 0);
  ASSERT_EQ(level->m_Popups.GetCount(), 1u);
  Frames(13);
  EXPECT_EQ(level->m_Score, -5);
  EXPECT_EQ(level->m_Popups.GetCount(), 0u);
}


// The places that became occupied in one frame.
class Arrivals {
 public:
  explicit Arrivals(CScreenLayeredLevelShoot* level) : m_Level(level) {}
  // Compares each place with what the last call saw, so it has to be called after every frame. The
  // first call counts whatever is already held, as m_Held starts out false.
  uint32_t Step() {
    uint32_t arrived = 0;
    for (uint32_t i = 0; i < m_Level->PlaceCount(); ++i) {
      const bool held = m_Level->m_pEntries[i].slot != kFreePlace;
      if (held && !m_Held[i]) ++arrived;
      m_Held[i] = held;
    }
    return arrived;
  }

 private:
  CScreenLayeredLevelShoot* m_Level;
  bool m_Held[kMaxShootPlaces] = {};
};

TEST_F(ShootPlay, ASpawnShowsFewerTargetsThanItsBound) {
  // A spawn brings at most bound - 1 targets: none for 1, two for 3.
  const struct {
    uint8_t bound;
    uint32_t most;
  } cases[] = {{1, 0}, {3, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.bound});
    ShootFile file = GalleryFile();
    file.stages[0].bound = c.bound;
    file.stages[0].minDelay = 0;
    file.stages[0].maxDelay = 1;
    ASSERT_NE(Start(file, 11), nullptr);
    Arrivals arrivals(level);
    uint32_t most = 0;
    for (int frame = 0; frame < 300; ++frame) {
      Frames();
      most = std::max(most, arrivals.Step());
    }
    // Equality also demands that the largest batch really came up within the 300 frames, which
    // rests on the seed.
    EXPECT_EQ(most, c.most);
    EndWorld();
  }
}

TEST_F(ShootPlay, TargetsCloserThanTheirRadiusNeverShowTogether) {
  ShootFile file = GalleryFile();
  file.stages[0].minDelay = 0;
  file.stages[0].maxDelay = 1;
  ASSERT_NE(Start(file, 5), nullptr);
  // Slots 3 and 5 are duck 6 and bomb 8, 40 units apart; one slot twice lies 0 apart.
  std::set<uint8_t> seen;
  for (int frame = 0; frame < 3000; ++frame) {
    Frames();
    std::multiset<uint8_t> slots;
    for (uint32_t place : Shown()) slots.insert(level->m_pEntries[place].slot);
    ASSERT_FALSE(slots.count(3) != 0 && slots.count(5) != 0) << frame;
    for (uint8_t slot : slots) ASSERT_EQ(slots.count(slot), 1u) << frame;
    seen.insert(slots.begin(), slots.end());
  }
  // Every slot has to have come up, so the checks in the loop cannot pass merely because a duck or
  // a bomb never spawned.
  EXPECT_EQ(seen, (std::set<uint8_t>{0, 1, 2, 3, 4, 5}));
}

TEST_F(ShootPlay, AHitScoresItsKindsPointsWithItsSoundAndAMissPlaysTheMissSound) {
  const struct {
    const char* name;
    uint32_t slot;
    int32_t points;
    uint16_t sound;
  } cases[] = {{"a duck", 0, 10, kDuckSound}, {"a bomb", 4, -20, kBombSound}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShootFile file = GalleryFile();
    for (uint32_t i = 0; i < file.slots.size(); ++i) file.slots[i].enabled = i == c.slot ? 1 : 0;
    ASSERT_NE(Start(file), nullptr);
    const int32_t place = FrameUntilShown();
    ASSERT_GE(place, 0);
    const C3DVector3 at = PlaceOnScreen(static_cast<uint32_t>(place));
    Click(at.x + 200.0f, at.y);
    EXPECT_EQ(Plays(kMissSound), 1);
    EXPECT_EQ(level->m_pEntries[place].state, kTargetShown);
    // At a scale of one, 40 both ways is about 57 from the centre: past the radius of 48 but
    // inside the square's half side of 48, so a corner of the square counts as a hit.
    Click(at.x + 40.0f, at.y - 40.0f);
    EXPECT_EQ(level->m_pEntries[place].state, kTargetHit);
    EXPECT_EQ(Plays(c.sound), 1);
    EXPECT_EQ(Plays(kMissSound), 1);
    // A vanishing hit target takes no second click.
    Click(at.x, at.y);
    // The vanishing target no longer stops the shot, which counts as a second miss. The points of
    // the hit are still waiting in its popup.
    EXPECT_EQ(Plays(kMissSound), 2);
    EXPECT_EQ(level->m_Score, 0);
    Frames(13);
    EXPECT_EQ(level->m_Score, c.points);
    EndWorld();
  }
}

TEST_F(ShootPlay, ReachingTheTargetWinsWithOneHintAndLeadsOnTheNextFrame) {
  for (const int32_t playMode : {kPlayStory, kPlayReplay}) {
    SCOPED_TRACE(playMode);
    ShootFile file = OneDuck();
    // One duck's 10 points are enough to win. Six levels are started so that index 5 exists to
    // lead to.
    file.stages[0].target = 10;
    file.stages[0].nextLevel = 5;
    ASSERT_NE(Start(file, 1, 6), nullptr);
    Game().PlayMode = playMode;
    const int32_t place = FrameUntilShown();
    ASSERT_GE(place, 0);
    // Emptying the hints first makes the count after the win the number that the win itself gave.
    world->m_pHint->AddHints(-world->m_pHint->GetCount());
    const C3DVector3 at = PlaceOnScreen(static_cast<uint32_t>(place));
    Click(at.x, at.y);
    int frames = 0;
    while (level->m_Won == 0 && frames++ < 30) Frames();
    EXPECT_EQ(level->m_Score, 10);
    EXPECT_EQ(Plays(kWinSound), 1);
    EXPECT_EQ(world->m_pHint->GetCount(), 1);
    // The winning frame marks the win without leading on; the way to the next level is taken in
    // the frame after it.
    EXPECT_EQ(world->m_PendingLevel, -1);
    Frames();
    if (playMode == kPlayStory) {
      EXPECT_EQ(world->m_PendingLevel, 5);
    } else {
      EXPECT_TRUE(world->m_ScreenState == kStateReplayLoading || world->m_PendingScreenState == kStateReplayLoading);
    }
    EndWorld();
  }
}

TEST_F(ShootPlay, EscapesDownToTheLosingScoreRestartTheRoundAndQueueTheLoseTextUnlessItIsOff) {
  for (const uint8_t off : {0, 1}) {
    SCOPED_TRACE(int{off});
    ShootFile file = OneDuck();
    file.stages[0].losingScore = -10;
    file.stages[0].loseText = 7;
    file.stages[0].loseTextOff = off;
    ASSERT_NE(Start(file), nullptr);
    int texts = 0, resets = 0, escapes = 0, lowest = 0;
    for (int frame = 0; frame < 2000 && resets < 2; ++frame) {
      const int32_t before = level->m_Score;
      Frames();
      lowest = std::min(lowest, level->m_Score);
      if (level->m_Score < before) ++escapes;
      // Each escape costs 5. The first of a round shows as 0 to -5; the second reaches -10 and
      // resets within the same frame, so it shows as -5 to 0 and is not counted in escapes.
      if (before == -5 && level->m_Score == 0) ++resets;
      if (world->m_ScreenState == kStateInGamePopup || world->m_PendingScreenState == kStateInGamePopup) {
        EXPECT_EQ(world->m_pPopupInGame->GetStringIndex(), 7);
        ++texts;
        // The player reads it and the round goes on.
        world->m_pPopupInGame->Clear();
        world->SetScreenState(kStateLevel, false);
      }
    }
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(escapes, 2);  // the second escape of each round resets it at once
    EXPECT_EQ(lowest, -5);
    EXPECT_EQ(texts, off != 0 ? 0 : 2);
    EndWorld();
  }
}

TEST_F(ShootPlay, NoEnabledSlotNeverSpawns) {
  ShootFile file = GalleryFile();
  for (ShootFileSlot& slot : file.slots) slot.enabled = 0;
  // With no delay spawns are due as often as they can be, so an empty gallery means that no slot
  // was eligible, not that none was due.
  file.stages[0].minDelay = 0;
  file.stages[0].maxDelay = 0;
  ASSERT_NE(Start(file), nullptr);
  for (int frame = 0; frame < 1000; ++frame) {
    Frames();
    ASSERT_TRUE(Shown().empty()) << frame;
  }
}

TEST_F(ShootPlay, TheResetButtonRestartsTheRoundWithTheButtonAndTheMissSound) {
  ASSERT_NE(Start(OneDuck()), nullptr);
  ASSERT_GE(FrameUntilShown(), 0);
  const C3DVector3 reset = Button(kMiniGameButtonReset);
  Click(reset.x, reset.y);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(Plays(kButtonSound), 1);
  // The click is also taken as a shot, and with the round emptied it finds no target, hence the
  // miss sound beside the button's.
  EXPECT_EQ(Plays(kMissSound), 1);
  EXPECT_EQ(level->m_SpawnTimer, 29.0f);  // a second from the reset, one frame gone
}

TEST_F(ShootPlay, SolvePointsCountOnceTheirPopupFadedAndAResetDropsThem) {
  for (const bool resetBetween : {false, true}) {
    SCOPED_TRACE(resetBetween);
    ASSERT_NE(Start(OneDuck()), nullptr);
    // The charge counts down by 1 a frame, so from 1 a single frame fills the button. Using it
    // starts the count again at SolveCharge, of which Click's own frame has taken 1 by the check
    // below.
    Game().SolveChargeRunning = 1.0f;
    Frames();
    ASSERT_EQ(level->m_Buttons[kMiniGameButtonSolveCharged], 1);
    const C3DVector3 solve = Button(kMiniGameButtonSolveCharged);
    Click(solve.x, solve.y);
    EXPECT_EQ(level->m_Buttons[kMiniGameButtonSolveCharged], 0);
    EXPECT_EQ(level->m_Buttons[kMiniGameButtonSolveCharging], 1);
    EXPECT_EQ(Game().SolveChargeRunning, Game().SolveCharge - 1.0f);
    // The solve popup lasts 1 s, or 30 frames. With Click's own frame 26 have gone after these,
    // and at least 36 after the last ten.
    Frames(25);
    EXPECT_EQ(level->m_Score, 0);
    if (resetBetween) {
      const C3DVector3 reset = Button(kMiniGameButtonReset);
      Click(reset.x, reset.y);
    }
    Frames(10);
    EXPECT_EQ(level->m_Score, resetBetween ? 0 : 40);
    EndWorld();
  }
}

TEST_F(ShootPlay, TheSkipButtonWinsAndHitsTheTargetUnderIt) {
  ASSERT_NE(Start(OneDuck()), nullptr);
  Game().SkipChargeRunning = 1.0f;
  Frames();
  ASSERT_EQ(level->m_Buttons[kMiniGameButtonSkipCharged], 1);
  const C3DVector3 skip = Button(kMiniGameButtonSkipCharged);
  // The duck stands under the button.
  const C3DVector3 under = MiniGameBoardPoint(*level, skip.x, skip.y);
  // Element 3 is the duck of the one enabled slot. It is moved before the wait for it to show, so
  // that the single click below lands on both the button and the duck.
  level->m_pElements[3].position = under;
  level->m_pElements[3].hitOffset = under;
  const int32_t place = FrameUntilShown();
  ASSERT_GE(place, 0);
  Click(skip.x, skip.y);
  EXPECT_EQ(level->m_Won, 1);
  EXPECT_EQ(level->m_pEntries[place].state, kTargetHit);
  EXPECT_EQ(Plays(kButtonSound), 1);
  EXPECT_EQ(Plays(kDuckSound), 1);
}

TEST_F(ShootPlay, APopupStillFadingWhenAFinalStageIsWonCountsCappedAndDoesNotLose) {
  ShootFile file = OneDuck();
  // No next stage or level is set, so this win is final. The solve popup carries 40 and lasts 1 s;
  // the duck's 10 fades sooner and wins first.
  file.stages[0].target = 10;
  ASSERT_NE(Start(file), nullptr);
  Game().SolveChargeRunning = 1.0f;
  const int32_t place = FrameUntilShown();
  ASSERT_GE(place, 0);
  const C3DVector3 solve = Button(kMiniGameButtonSolveCharged);
  Click(solve.x, solve.y);
  const C3DVector3 duck = PlaceOnScreen(static_cast<uint32_t>(place));
  Click(duck.x, duck.y);
  // The duck's popup wins; the stage ends on the next frame, and the one after deletes the popup.
  Frames(15);
  EXPECT_EQ(level->m_Won, 1);
  EXPECT_EQ(level->m_State, kLevelStateFinished);
  EXPECT_EQ(level->m_Popups.GetCount(), 1u);
  Frames(30);
  EXPECT_EQ(level->m_Popups.GetCount(), 0u);
  // Uncapped, the score would be 10 + 40 = 50; it stays at the target of 10.
  EXPECT_EQ(level->m_Score, 10);
  EXPECT_EQ(level->m_Won, 1);
  EXPECT_EQ(level->m_State, kLevelStateFinished);
}

}  // namespace
}  // namespace pelago_test
