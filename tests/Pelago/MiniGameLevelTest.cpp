// What every mini-game level shares: the charges and their bursts, the board point, the leaving
// text and objective, the end of a done stage, and the first help page's text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "Pelago/MiniGameCharge.h"
#include "Pelago/MiniGameLevel.h"
#include "Pelago/Particules.h"
#include "PopupTextFixture.h"
#include "Tarnel3D/3DMath.h"
#include "support/Text16.h"

namespace {

using test::FileLevel;
using test::TestLevel;

// Runs the shared mini-game functions on a fixture-built level by writing the level, world and
// game fields they read, calling them, and comparing the fields they leave behind. Bursts are
// caught by a recorder put in place of the world's particle system. The cases of one test share
// the same level and world, so each pass of a loop first rewrites whatever the pass before may
// have changed. The help text test has its own fixture and reads its result from the shared text
// buffer.
struct Burst {
  float x, y;
  int32_t cell, envelope;
  float size;
};

// Overrides the burst call without passing it on to the base, so nothing is spawned. The
// coordinates are copied out, so a record does not depend on the caller's vector after the call.
class BurstRecorder : public CParticules {
 public:
  using CParticules::CParticules;
  void BurstAround(const C3DVector3* position, int32_t, int32_t cell, int32_t envelope, float size, uint32_t,
                   const C3DMatrix*) override {
    bursts.push_back({position->x, position->y, cell, envelope, size});
  }
  std::vector<Burst> bursts;
};

class MiniGameLevelTest : public test::LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    // The base set-up has to run first, as the level is made through the fixture. Story mode and
    // the plain level screen are the starting point that single cases then depart from.
    level = Level(FileLevel{});
    Game().PlayMode = kPlayStory;
    world.m_CurrentLevel = 0;
    world.SetScreenState(kStateLevel, false);
  }

  TestLevel* level = nullptr;
};

TEST_F(MiniGameLevelTest, EachChargeRunsOutOnItsWholeMinutesAndBurstsOnItsButton) {
  struct Case {
    const char* name;
    float solve, skip;       // full charges in frames
    int solveFrame, skipFrame;  // the frame each button charges on, 0 never
  };
  // At a time factor of 1.0 a charge of 1800 loses 1 a frame and reaches 0 on frame 1800. A charge
  // of 5400 outlasts the 4000 frames run, so its expected frame is 0, like that of a charge
  // starting at 0.
  const Case cases[] = {
      {"half a minute is none", 0.0f, 1800.0f, 0, 1800},
      {"one and two minutes", 1800.0f, 3600.0f, 1800, 3600},
      {"the default three minutes to skip", 1800.0f, 5400.0f, 1800, 0},
  };
  auto* particules = new BurstRecorder(&Data());
  world.m_pParticules = particules;
  Game().ButtonParticle = 2;
  Data().timeFactor = 1.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    particules->bursts.clear();
    Game().SolveCharge = c.solve;
    Game().SkipCharge = c.skip;
    // A stale 7.0 matches no charge in the table, so the two checks after the reset can pass only
    // if it wrote both values.
    Game().SolveChargeRunning = Game().SkipChargeRunning = 7.0f;
    ResetMiniGameCharges(&Game());
    EXPECT_EQ(Game().SolveChargeRunning, c.solve);
    EXPECT_EQ(Game().SkipChargeRunning, c.skip);
    uint8_t buttons[6] = {1, 0, 0, 1, 0, 1};
    int solveFrame = 0, skipFrame = 0;
    for (int frame = 1; frame <= 4000; ++frame) {
      UpdateMiniGameCharges(*level, buttons);
      // A charged button stays at 1, so the test for 0 keeps the first frame and not the last.
      if (solveFrame == 0 && buttons[kMiniGameButtonSolveCharged] != 0) solveFrame = frame;
      if (skipFrame == 0 && buttons[kMiniGameButtonSkipCharged] != 0) skipFrame = frame;
    }
    EXPECT_EQ(solveFrame, c.solveFrame);
    EXPECT_EQ(skipFrame, c.skipFrame);
    EXPECT_EQ(buttons[kMiniGameButtonSolveCharging], c.solveFrame != 0 ? 0 : 1);
    EXPECT_EQ(buttons[kMiniGameButtonSkipCharging], c.skipFrame != 0 ? 0 : 1);
    // Comparing the whole list also checks the number and order of bursts: a charge that burst
    // twice would add a height. With 1800 and 3600 frames the solve burst at 591.36 comes before
    // the skip burst at 683.52.
    std::vector<float> heights;
    for (const Burst& burst : particules->bursts) {
      EXPECT_FLOAT_EQ(burst.x, 0.95f * 1024.0f);
      EXPECT_EQ(burst.cell, 6);
      EXPECT_EQ(burst.envelope, 3);
      EXPECT_EQ(burst.size, 2.0f);
      heights.push_back(burst.y);
    }
    std::vector<float> expected;
    if (c.solveFrame != 0) expected.push_back(0.77f * 768.0f);
    if (c.skipFrame != 0) expected.push_back(0.89f * 768.0f);
    EXPECT_EQ(heights, expected);
  }
}

TEST_F(MiniGameLevelTest, TheBoardPointIsTheScenePointUnderThePointer) {
  C3DMatrix& scene = Game().SceneMatrix;
  Data().math->MatrixIdentity(&scene);
  scene.m[0] = scene.m[5] = 0.75f;
  Data().math->SetTranslationXYZ(&scene, 40.0f, -12.0f, 0.0f);
  // The scene scales by 0.75 and then moves by (40, -12), so the board point is the inverse: (340
  // - 40) / 0.75 = 400 and (288 + 12) / 0.75 = 400. Sending it back through the same matrix must
  // give the pointer again.
  const C3DVector3 board = MiniGameBoardPoint(*level, 340.0f, 288.0f);
  EXPECT_NEAR(board.x, 400.0f, 1e-3f);
  EXPECT_NEAR(board.y, 400.0f, 1e-3f);
  C3DVector3 back{};
  Data().math->TransformPointXYZ(&back, board.x, board.y, 0.0f, &scene);
  EXPECT_NEAR(back.x, 340.0f, 1e-3f);
  EXPECT_NEAR(back.y, 288.0f, 1e-3f);
}

TEST_F(MiniGameLevelTest, LeavingQueuesTheLeavingTextOnceUnlessItRepeatsAndSetsTheObjective) {
  struct Case {
    const char* name;
    uint8_t failed;
    StageMessage leave;
    StageMessage objective;
    std::vector<int32_t> queued;
    uint8_t shownAfter;
    int32_t objectiveAfter;
  };
  // In a message the first value is the text, with -1 for none, the second marks a repeating one
  // and the last says it was shown. The objective starts at 5: text 30 or 31 replaces it, -1
  // leaves it, and 31 with its second value set ends as -1. A failed stage changes nothing.
  const Case cases[] = {
      {"shown once", 0, {12, 0, 0, 0}, {30, 0, 0, 0}, {12}, 1, 30},
      {"repeats", 0, {12, 1, 0, 0}, {-1, 0, 0, 0}, {12, 12}, 0, 5},
      {"shown before", 0, {12, 0, 0, 1}, {31, 0, 0, 0}, {}, 1, 31},
      {"no text", 0, {-1, 0, 0, 0}, {31, 1, 0, 0}, {}, 0, -1},
      {"failed", 1, {12, 0, 0, 0}, {30, 0, 0, 0}, {}, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    while (level->PeekText() != -1) level->PopText();
    world.m_ObjectiveText = 5;
    level->m_StageFailed = c.failed;
    LevelStage* stage = level->CurrentStageRecord();
    ASSERT_NE(stage, nullptr);
    stage->leave = c.leave;
    stage->extra = c.objective;
    // The second call tells the kinds apart: a text shown once is stopped by the flag the first
    // call set, while a repeating one is queued again and leaves its flag at 0.
    QueueMiniGameLeaving(*level);
    QueueMiniGameLeaving(*level);
    std::vector<int32_t> queued;
    for (; level->PeekText() != -1; level->PopText()) queued.push_back(level->PeekText());
    EXPECT_EQ(queued, c.queued);
    EXPECT_EQ(stage->leave.shown, c.shownAfter);
    EXPECT_EQ(world.m_ObjectiveText, c.objectiveAfter);
  }
}

TEST_F(MiniGameLevelTest, ADoneStageFollowsItsLinksOnceTheWorldIsReady) {
  // A second, available level makes link 1 a valid target, while link 7 lies past the last level.
  TestLevel* next = AddLevel(1);
  next->m_Available = 1;
  struct Case {
    const char* name;
    bool done;
    int32_t levelLink, stageLink;
    int32_t levelEnd, panelEnd;
    uint8_t timeOver;
    int32_t screenState, pendingState;
    int32_t playMode;
    MiniGameEnd result;
    int32_t pendingLevel, pendingStage, levelState, pendingAfter;
  };
  const int32_t none = kStateNone;
  // The rows expecting kNotEnded each break one condition for ending and must leave the pending
  // level and stage at -1. When both links are set the level link wins. A stage link asks for
  // stage 0 of the current level 0, and with no link only the level's state changes, from 14 to 6.
  const Case cases[] = {
      {"not done", false, 1, -1, 0, 0, 0, kStateLevel, none, kPlayStory, MiniGameEnd::kNotEnded, -1, -1, 14, none},
      {"level end code", true, 1, -1, 3, 0, 0, kStateLevel, none, kPlayStory, MiniGameEnd::kNotEnded, -1, -1, 14,
       none},
      {"panel end code", true, 1, -1, 0, 2, 0, kStateLevel, none, kPlayStory, MiniGameEnd::kNotEnded, -1, -1, 14,
       none},
      {"time over", true, 1, -1, 0, 0, 1, kStateLevel, none, kPlayStory, MiniGameEnd::kNotEnded, -1, -1, 14, none},
      {"overlay shown", true, 1, -1, 0, 0, 0, kStateLevelOverlay, none, kPlayStory, MiniGameEnd::kNotEnded, -1, -1,
       14, none},
      {"overlay coming", true, 1, -1, 0, 0, 0, kStateLevel, kStateLevelOverlay, kPlayStory, MiniGameEnd::kNotEnded, -1,
       -1, 14, kStateLevelOverlay},
      {"replay", true, 1, 0, 0, 0, 0, kStateLevel, none, kPlayReplay, MiniGameEnd::kReplay, -1, -1, 14,
       kStateReplayLoading},
      {"level link first", true, 1, 0, 0, 0, 0, kStateLevel, none, kPlayStory, MiniGameEnd::kEnded, 1, -1, 14, none},
      {"level link past the levels", true, 7, 0, 0, 0, 0, kStateLevel, none, kPlayStory, MiniGameEnd::kEnded, -1, -1,
       14, kStateEndLoading},
      {"stage link", true, -1, 0, 0, 0, 0, kStateLevel, none, kPlayStory, MiniGameEnd::kEnded, 0, 0, 14, none},
      {"no link", true, -1, -1, 0, 0, 0, kStateLevel, none, kPlayStory, MiniGameEnd::kEnded, -1, -1, 6, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.m_ScreenState = c.screenState;
    world.m_PendingScreenState = c.pendingState;
    world.m_LevelEndCode = c.levelEnd;
    world.m_PanelEndCode = c.panelEnd;
    world.m_PendingLevel = world.m_PendingStage = -1;
    Game().PlayMode = c.playMode;
    level->m_TimeOver = c.timeOver;
    level->m_State = kLevelStatePlaying;
    EXPECT_EQ(EndMiniGameStage(*level, c.done, c.levelLink, c.stageLink), c.result);
    EXPECT_EQ(world.m_PendingLevel, c.pendingLevel);
    EXPECT_EQ(world.m_PendingStage, c.pendingStage);
    EXPECT_EQ(level->m_State, c.levelState);
    EXPECT_EQ(world.m_PendingScreenState, c.pendingAfter);
  }
}

class MiniGameHelpTextTest : public pelago_test::PopupTextFixture {};

TEST_F(MiniGameHelpTextTest, SeparatorsBreakTheTextWhenTheStageAwardsHintsElseEndIt) {
  struct Case {
    uint16_t award;
    std::u16string drawn;
  };
  const Case cases[] = {
      {2, u"Match three.\nEarn 2 hints.\nOf 5."},
      {0, u"Match three."},
  };
  std::unique_ptr<CPopupText> popup = MakePopup();
  world.m_pPopupTuto = popup.get();
  TestLevel level(&Data(), 0, kScreenTypeLevel);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.award);
    // The $ marks are the separators: an award of 2 turns each into a line break, while an award
    // of 0 cuts the text at the first one.
    popup->SetText(-1, u"Match three.$Earn 2 hints.$Of 5.");
    popup->LayoutPage(false);
    DrawMiniGameHelpText(level, c.award);
    EXPECT_EQ(std::u16string(Data().sharedText), c.drawn);
  }
  // The popup belongs to the local unique_ptr, so the world must drop its pointer before the popup
  // is destroyed at the end of the test.
  world.m_pPopupTuto = nullptr;
}

}  // namespace
