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
#include "Pelago/ScreenLayeredTooltipBase.h"
#include "TarnelUtils/UtilsMemory.h"
#include "support/RecordingScript.h"

namespace {

// Replaces the level's update, drawing, end check and help with entries in the shared call log, so
// a test can compare a frame's order as plain strings. The public fields set what the level
// answers.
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

  // With 0 the frame goes on: the first test expects Level.Update right after Level.CheckEnd.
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
    // The index in the name tells the two panels apart in the log.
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
  // The mask is logged in decimal. The pass under the interface reads 4, the pass on top
  // 4294967291, which is all 32 bits but the one worth 4.
  void RenderKinds(uint32_t mask) override { test::Record("Particules.Render(" + std::to_string(mask) + ")"); }
};

class LevelFrameTest : public pelago_test::ComponentsFixture {
 protected:
  void SetUp() override {
    ComponentsFixture::SetUp();
    UseExternal("[HINT]\nTIMER_CHARGE_SECONDS=20\n");
    // The external text is already in place when the hint loads, so the order of these lines
    // matters.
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
    // Each panel goes into the world's array and the test's own, so a change through panels[i]
    // acts on the object the world updates and draws. The array's two slots, m_TooltipCount and
    // this loop must agree.
    for (uint16_t i = 0; i < 2; ++i) world.m_ppTooltips[i] = panels[i] = new FramePanel(&Data(), i);
    world.m_CurrentLevel = 0;
    Game().CurrentProfile = 0;
    Game().PlayMode = kPlayStory;
    Game().AbusingUnderSeconds = 2.0f;
    // The level state comes last, once the level, the panels and the profile are in place.
    world.SetScreenState(kStateLevel, false);
  }
  void TearDown() override {
    level->Release();
    ComponentsFixture::TearDown();
  }

  // One frame's calls of the test's doubles in order, with the hint's glow (its one quad) and its
  // gauge (a cell of its atlas) among them.
  std::vector<std::string> FrameCalls() {
    // Drops what the setup or an earlier frame recorded, so the result holds one frame only.
    test::TakeCalls();
    Frame();
    const std::vector<std::string> calls = test::TakeCalls();
    std::vector<std::string> kept;
    for (size_t i = 0; i < calls.size(); ++i) {
      const std::string& call = calls[i];
      // The glow is known by two calls in a row, hence the look one ahead and the bound check for
      // the last call. Other Object.Render calls are left out.
      if (call == "Object.Render" && i + 1 < calls.size() && calls[i + 1] == "Index.ApplyGroup(0,0,4)") {
        kept.push_back("Glow");
      } else if (call.rfind("Object.RenderGroup", 0) == 0) {
        kept.push_back("Gauge");
      } else if (call.rfind("Level.", 0) == 0 || call.rfind("Panel", 0) == 0 || call.rfind("Particules.", 0) == 0) {
        // rfind(prefix, 0) == 0 is true only when the call starts with the prefix, so "Panel"
        // matches both Panel0 and Panel1.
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
  // The lower index is closed and the higher open, so drawing by state gives another order than
  // updating by index.
  panels[0]->m_State = kPanelClosed;
  panels[1]->m_State = kPanelOpen;
  const std::vector<std::string> expected = {
      "Panel0.Update", "Panel1.Update", "Level.CheckEnd", "Level.Update", "Particules.Update",
      "Level.Render",  "Particules.Render(4)", "Gauge",
      // open panels first, then the closed ones; every particle kind but the pulses on top
      "Panel1.Render", "Panel0.Render", "Particules.Render(4294967291)"};
  EXPECT_EQ(FrameCalls(), expected);

  // Hiding the side takes the gauge and both panels out of the drawing, but the panels are still
  // updated.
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
    // Each case starts from an empty charge, so a time above 0 was gained in its own three frames.
    // The queue is emptied at the end of the case for the same reason.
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
  // Only the glow moves between the two lists. Both panels are in the same state here, so they are
  // drawn by index.
  const std::vector<std::string> over = {"Level.Render", "Particules.Render(4)", "Gauge", "Panel0.Render",
                                         "Panel1.Render", "Glow", "Particules.Render(4294967291)"};
  for (const uint8_t onTop : {0, 1}) {
    world.m_pHint->ShowHintAt(point, 0.0f, 0.0f, onTop);
    std::vector<std::string> drawn = FrameCalls();
    // Keeps the drawing part alone. Were Level.Render missing, everything would be erased and the
    // comparison would fail.
    drawn.erase(drawn.begin(), std::find(drawn.begin(), drawn.end(), "Level.Render"));
    EXPECT_EQ(drawn, onTop != 0 ? over : under);
  }
}

}  // namespace
