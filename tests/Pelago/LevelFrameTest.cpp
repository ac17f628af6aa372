// The level in play frame by frame on the fake clock: what its update runs and holds back, the
// layers of its drawing, the help it opens, and the screens over it (pause on focus loss, the
// wrong-click penalty, the help pages).
#include <algorithm>
#include <string>
#include <vector>

#include "ComponentsFixture.h"
#include "Pelago/Hint.h"
#include "Pelago/Particules.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Pelago/ScreenLayeredTimer.h"
#include "Pelago/ScreenLayeredTooltipBase.h"
#include "TarnelUtils/UtilsMemory.h"
#include "support/RecordingScript.h"

namespace {

class FrameLevel : public CScreenLayeredLevelBase {
 public:
  FrameLevel(CWorldData* world, uint16_t index) : CScreenLayeredLevelBase(world, index) {
    m_TypeCode = kScreenTypeHiddenObject;
  }
  TResult AllocateStages(uint32_t count) override { return AllocateLevelStages(count, sizeof(LevelStage)); }
  void Update() override { test::Record("Level.Update"); }
  void Render() override { test::Record("Level.Render"); }
  int32_t CheckEnd() override {
    test::Record("Level.CheckEnd");
    return endCode;
  }
  bool PausesHintCharge() override { return pausesCharge; }
  bool HidesToolbarSide() override { return hidesSide; }
  int32_t GetHelpId() override { return helpId; }
  TResult ShowHelpPage() override {
    test::Record("Level.ShowHelpPage");
    return RESULT_OK;
  }
  void RenderHelp() override { test::Record("Level.RenderHelp"); }
  void RenderOverlay() override { test::Record("Level.RenderOverlay"); }

  int32_t endCode = 0;
  bool pausesCharge = false;
  bool hidesSide = false;
  int32_t helpId = 2;
};

class FramePanel : public CScreenLayeredTooltipBase {
 public:
  FramePanel(CWorldData* world, uint16_t index) : CScreenLayeredTooltipBase(world, index) {}
  TResult AllocateStages(uint32_t) override { return RESULT_FAILED; }
  LayeredStage* GetStage(uint32_t) override { return nullptr; }
  int32_t UpdatePanel() override {
    test::Record("Panel" + std::to_string(m_Index) + ".Update");
    return answer;
  }
  void RenderPanel() override { test::Record("Panel" + std::to_string(m_Index) + ".Render"); }
  int32_t answer = 0;
};

class FrameParticules : public CParticules {
 public:
  using CParticules::CParticules;
  void Update() override { test::Record("Particules.Update"); }
  void RenderKinds(uint32_t mask) override { test::Record("Particules.Render(" + std::to_string(mask) + ")"); }
};

class LevelFrameTest : public pelago_test::ComponentsFixture {
 protected:
  void SetUp() override {
    ComponentsFixture::SetUp();
    UseExternal("[HINT]\nTIMER_CHARGE_SECONDS=20\n");
    world.m_pHint = new CHint(&Data());
    ASSERT_EQ(world.m_pHint->Load(), RESULT_OK);
    world.m_pParticules = new FrameParticules(&Data());
    world.m_ppLevels = static_cast<CScreenLayeredLevelBase**>(MemoryCalloc(1, sizeof(void*), __FILE__, __LINE__));
    world.m_LevelCount = 1;
    level = new FrameLevel(&Data(), 0);
    world.m_ppLevels[0] = level;
    ASSERT_EQ(level->Create(), RESULT_OK);
    world.m_ppTooltips = static_cast<CScreenLayeredTooltipBase**>(MemoryCalloc(2, sizeof(void*), __FILE__, __LINE__));
    world.m_TooltipCount = 2;
    for (uint16_t i = 0; i < 2; ++i) world.m_ppTooltips[i] = panels[i] = new FramePanel(&Data(), i);
    world.m_CurrentLevel = 0;
    Game().CurrentProfile = 0;
    Game().PlayMode = kPlayStory;
    Game().AbusingUnderSeconds = 2.0f;
    world.SetScreenState(kStateLevel, false);
  }
  void TearDown() override {
    level->Release();
    ComponentsFixture::TearDown();
  }

  // One frame's calls of the test's doubles in order, with the hint's glow (its one quad), its
  // gauge (a cell of its atlas) and the transition's capture among them.
  std::vector<std::string> FrameCalls() {
    test::TakeCalls();
    Frame();
    const std::vector<std::string> calls = test::TakeCalls();
    std::vector<std::string> kept;
    for (size_t i = 0; i < calls.size(); ++i) {
      const std::string& call = calls[i];
      if (call == "Object.Render" && i + 1 < calls.size() && calls[i + 1] == "Index.ApplyGroup(0,0,4)") {
        kept.push_back("Glow");
      } else if (call == "Texture.CopyFromScreen(0,0,0,0)") {
        kept.push_back("Capture");
      } else if (call.rfind("Object.RenderGroup", 0) == 0) {
        kept.push_back("Gauge");
      } else if (call.rfind("Level.", 0) == 0 || call.rfind("Panel", 0) == 0 || call.rfind("Particules.", 0) == 0) {
        kept.push_back(call);
      }
    }
    return kept;
  }

  FrameLevel* level = nullptr;
  FramePanel* panels[2] = {};
};

TEST_F(LevelFrameTest, EachFrameUpdatesThePanelsAndTheLevelThenDrawsItUnderTheInterface) {
  level->helpId = -1;  // no help to open
  panels[0]->m_State = kPanelClosed;
  panels[1]->m_State = kPanelOpen;
  const std::vector<std::string> expected = {
      "Panel0.Update", "Panel1.Update", "Level.CheckEnd", "Level.Update", "Particules.Update",
      "Level.Render",  "Particules.Render(4)", "Gauge",
      // open panels first, then the closed ones; every particle kind but the pulses on top
      "Panel1.Render", "Panel0.Render", "Particules.Render(4294967291)"};
  EXPECT_EQ(FrameCalls(), expected);

  level->hidesSide = true;
  const std::vector<std::string> withoutSide = {"Panel0.Update", "Panel1.Update", "Level.CheckEnd", "Level.Update",
                                                "Particules.Update", "Level.Render", "Particules.Render(4)",
                                                "Particules.Render(4294967291)"};
  EXPECT_EQ(FrameCalls(), withoutSide);
}

TEST_F(LevelFrameTest, TheHintChargesUnlessTheLevelPausesItOrATextWaits) {
  level->helpId = -1;
  const struct {
    bool pauses;
    bool textWaits;
    bool charges;
  } kCases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
  for (const auto& c : kCases) {
    level->pausesCharge = c.pauses;
    if (c.textWaits) level->PushText(5);
    world.m_pHint->ResetCharge();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(world.m_pHint->GetChargeTime() > 0.0f, c.charges) << c.pauses << c.textWaits;
    while (level->PeekText() != -1) level->PopText();
  }
}

TEST_F(LevelFrameTest, TheGlowLiesUnderTheInterfaceOrOverItByItsOnTopByte) {
  level->helpId = -1;
  const float point[3] = {400.0f, 300.0f, 0.0f};
  const std::vector<std::string> under = {"Level.Render", "Particules.Render(4)", "Glow", "Gauge",
                                          "Panel0.Render", "Panel1.Render", "Particules.Render(4294967291)"};
  const std::vector<std::string> over = {"Level.Render", "Particules.Render(4)", "Gauge", "Panel0.Render",
                                         "Panel1.Render", "Glow", "Particules.Render(4294967291)"};
  for (const uint8_t onTop : {0, 1}) {
    world.m_pHint->ShowHintAt(point, 0.0f, 0.0f, onTop);
    std::vector<std::string> drawn = FrameCalls();
    drawn.erase(drawn.begin(), std::find(drawn.begin(), drawn.end(), "Level.Render"));
    EXPECT_EQ(drawn, onTop != 0 ? over : under);
  }
}

TEST_F(LevelFrameTest, TheLevelOpensItsHelpOnceNothingElseComesFirst) {
  const struct {
    uint8_t seen;
    int32_t playMode;
    bool hidesSide;
    int32_t endCode;
    bool opens;
  } kCases[] = {
      {0, kPlayStory, false, 0, true},   {1, kPlayStory, false, 0, false}, {0, kPlayReplay, false, 0, false},
      {0, kPlayStory, true, 0, false},   {0, kPlayStory, false, 4, false},
  };
  for (const auto& c : kCases) {
    world.SetScreenState(kStateLevel, false);
    Game().ProfileRecords[0].options[2] = c.seen;
    Game().PlayMode = c.playMode;
    level->hidesSide = c.hidesSide;
    level->endCode = c.endCode;
    const std::vector<std::string> calls = FrameCalls();
    const auto has = [&calls](const char* call) { return std::find(calls.begin(), calls.end(), call) != calls.end(); };
    EXPECT_EQ(has("Level.ShowHelpPage"), c.opens) << int{c.seen} << c.playMode << c.hidesSide << c.endCode;
    // The pages come in under the picture of the level.
    EXPECT_EQ(world.m_ScreenState, c.opens ? kStateHelp : kStateLevel);
    EXPECT_EQ(has("Capture"), c.opens);
  }
  // A help id beyond the profile's bytes has no help to show.
  world.SetScreenState(kStateLevel, false);
  Game().PlayMode = kPlayStory;
  level->hidesSide = false;
  level->endCode = 0;
  level->helpId = static_cast<int32_t>(kProfileOptionBytes);
  Frame();
  EXPECT_EQ(world.m_ScreenState, kStateLevel);

  // A change asked for before the drawing keeps its place: the help waits.
  world.SetScreenState(kStateLevel, false);
  level->helpId = 2;
  Game().ProfileRecords[0].options[2] = 0;
  world.ShowLevelOverlay();
  Frame();
  EXPECT_EQ(world.m_ScreenState, kStateLevelOverlay);

  // From the pause dialog the pages replace it at once.
  world.SetScreenState(kStatePause, false);
  world.ShowHelpPager(2);
  EXPECT_EQ(world.m_ScreenState, kStateHelp);
  EXPECT_EQ(world.m_PendingScreenState, kStateNone);
}

TEST_F(LevelFrameTest, AQueuedTextOpensTheInGamePopupBeforeTheHelpOnceTheLevelGoesOn) {
  world.m_pPopupInGame = MakePopup().release();
  level->PushText(5);
  level->endCode = 4;
  Frame();
  EXPECT_EQ(world.m_ScreenState, kStateLevel);
  EXPECT_EQ(level->PeekText(), 5);
  level->endCode = 0;
  const std::vector<std::string> calls = FrameCalls();
  EXPECT_EQ(world.m_ScreenState, kStateInGamePopup);
  EXPECT_EQ(level->PeekText(), -1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Level.ShowHelpPage"), 0);
}

TEST_F(LevelFrameTest, TheTimerCountsDownInPlayAndItsEndIsTheLevelsTimeOver) {
  level->helpId = -1;
  world.m_pTimer = new CScreenLayeredTimer(&Data(), 0);
  world.m_pTimer->Start(1);
  // Thirty frames count the second down; the one after is past it, and the time over hides the
  // timer.
  for (int frame = 1; frame <= 30; ++frame) Frame();
  EXPECT_EQ(world.m_pTimer->m_State, kTimerAppearing);
  EXPECT_EQ(world.m_pTimer->m_Remaining, 0.0f);
  Frame();
  EXPECT_EQ(world.m_pTimer->m_State, kTimerVanishing);
}

TEST_F(LevelFrameTest, LosingFocusPausesTheLevelOncePerLoss) {
  level->helpId = -1;
  Data().focus = 0;
  Frame();
  EXPECT_EQ(world.m_ScreenState, kStatePause);
  EXPECT_EQ(Captures(), 1u);
  // Back in the level while the window still has no focus: no second pause.
  world.SetScreenState(kStateLevel, false);
  Frame();
  EXPECT_EQ(world.m_ScreenState, kStateLevel);
  Data().focus = 1;
  Frame();
  Data().focus = 0;
  Frame();
  EXPECT_EQ(world.m_ScreenState, kStatePause);
  // Outside the level a loss of focus pauses nothing.
  Data().focus = 1;
  Frame();
  world.SetScreenState(kStateLevelOverlay, false);
  Data().focus = 0;
  Frame();
  EXPECT_EQ(world.m_ScreenState, kStateLevelOverlay);
}

TEST_F(LevelFrameTest, ThePenaltyLastsItsFramesThenTheLevelGoesOnWithANewCount) {
  level->helpId = -1;
  world.m_AbuseTime = 60.0f;  // two seconds
  world.m_WrongClickCount = 2;
  world.m_WrongClickTime = 5.0f;
  world.SetScreenState(kStateAbuse, false);
  for (int frame = 1; frame <= 60; ++frame) {
    Frame();
    ASSERT_EQ(world.m_ScreenState, kStateAbuse) << frame;
  }
  EXPECT_EQ(world.m_WrongClickCount, 2);
  const size_t captures = Captures();
  Frame();
  EXPECT_EQ(world.m_ScreenState, kStateLevel);
  EXPECT_EQ(Captures() - captures, 1u);
  EXPECT_EQ(world.m_WrongClickCount, 1);
  EXPECT_EQ(world.m_AbuseTime, 0.0f);
  EXPECT_EQ(world.m_WrongClickTime, 60.0f);
}

TEST_F(LevelFrameTest, TheScreensOverTheLevelDrawWhatTheLevelShowsThere) {
  const struct {
    int32_t state;
    const char* drawn;
  } kCases[] = {{kStateLevelOverlay, "Level.RenderOverlay"}, {kStateHelp, "Level.RenderHelp"},
                {kStateAbuse, nullptr}, {kStatePause, nullptr}};
  for (const auto& c : kCases) {
    world.SetScreenState(c.state, false);
    world.m_AbuseTime = 100.0f;
    std::vector<std::string> calls = FrameCalls();
    std::erase_if(calls, [](const std::string& call) { return call.rfind("Level.Render", 0) != 0; });
    EXPECT_EQ(calls, c.drawn != nullptr ? std::vector<std::string>{c.drawn} : std::vector<std::string>{})
        << c.state;
    EXPECT_EQ(world.m_ScreenState, c.state);
  }
}

}  // namespace
