// The pointer as the player uses it: mouse messages posted to the game's window on the test
// display, one frame between them, and who of the level, the panels and the camera took part.
#include <algorithm>
#include <string>
#include <vector>

#include "ComponentsFixture.h"
#include "PostedMouse.h"
#include "Pelago/Hint.h"
#include "Pelago/InertiaPosition.h"
#include "Pelago/Toolbar.h"
#include "Pelago/TouchScreen.h"
#include "SampleWorld.h"
#include "ScriptedLevel.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Pelago/ScreenLayeredTooltipBase.h"
#include "Pelago/ScreenLayeredTooltipInventory.h"
#include "TarnelUtils/UtilsMemory.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowClass.h"
#include "platform/window/WindowMessages.h"
#include "support/RecordingScript.h"
#include "support/XvfbDisplay.h"

namespace {

// The two answers the scripted level can give to a click. RoadLevel::OnClick hands the chosen one
// back to the world, and the abuse and inventory tests read the effect in the count of wrong
// clicks.
constexpr int32_t kClickTaken = 0;
constexpr int32_t kClickMissed = -1;

// A level that does nothing but write down each mouse call it gets and answer the world's
// questions from public flags. Update and Render are empty, so whatever appears in the recorded
// list came from the pointer, not from the frames run between messages.
class RoadLevel : public CScreenLayeredLevelVossik {
 public:
  RoadLevel(CWorldData* world, uint16_t index) : CScreenLayeredLevelVossik(world, index) {}
  TResult AllocateStages(uint32_t count) override { return AllocateLevelStages(count, sizeof(LevelStage)); }
  void Update() override {}
  void Render() override {}
  int32_t GetHelpId() override { return -1; }
  TResult OnMouseDown(float x, float y) override { return Note("MouseDown", x, y); }
  TResult OnMouseMove(float x, float y, C3DVector3*) override { return Note("MouseMove", x, y); }
  TResult OnMouseUp(float x, float y) override { return Note("MouseUp", x, y); }
  // Records the click like the other handlers but drops Note's RESULT_OK and returns clickAnswer,
  // so a test can turn the same click into a hit or a miss.
  TResult OnClick(float x, float y) override {
    Note("Click", x, y);
    return clickAnswer;
  }
  bool IgnoresWrongClicks() override { return ignoresWrongClicks; }
  bool TakesMouse() override { return takesMouse; }
  bool HidesToolbarSide() override { return hidesSide; }
  bool HidesObjectList() override { return hidesList; }
  bool IsCameraDraggable() override { return draggable; }

  // The defaults describe a plain level: it takes clicks, lets the camera be dragged and hides
  // nothing. Each table row below changes only what it is about.
  int32_t clickAnswer = kClickTaken;
  bool ignoresWrongClicks = false;
  bool takesMouse = false;
  bool hidesSide = false;
  bool hidesList = false;
  bool draggable = true;

 private:
  // The coordinates are cut to whole numbers before they are printed, since to_string on a float
  // would give 502.000000 and the expected strings say 502.
  TResult Note(const char* what, float x, float y) {
    test::Record(std::string("Level.") + what + "(" + std::to_string(static_cast<int>(x)) + "," +
                 std::to_string(static_cast<int>(y)) + ")");
    return RESULT_OK;
  }
};

// A panel that records who was asked, with its index in the text, so the order between two panels
// is visible. Tab and click have separate answers because the world asks them in separate rounds,
// and refusing is the default so that a click passes on.
class RoadPanel : public CScreenLayeredTooltipBase {
 public:
  RoadPanel(CWorldData* world, uint16_t index) : CScreenLayeredTooltipBase(world, index) {}
  TResult AllocateStages(uint32_t) override { return RESULT_FAILED; }
  LayeredStage* GetStage(uint32_t) override { return nullptr; }
  int32_t UpdatePanel() override { return 0; }
  void RenderPanel() override {}
  TResult OnTabClick(float, float) override {
    test::Record("Panel" + std::to_string(m_Index) + ".Tab");
    return tabTakes ? RESULT_OK : RESULT_FAILED;
  }
  TResult OnClick(float, float) override {
    test::Record("Panel" + std::to_string(m_Index) + ".Click");
    return clickTakes ? RESULT_OK : RESULT_FAILED;
  }
  bool tabTakes = false;
  bool clickTakes = false;
};

// Runs the road on a bare world with one scripted level and two scripted panels, no toolbar among
// them. A real window is opened because the messages are posted to it and come back through its
// message handling.
class ClickRoadTest : public pelago_test::ComponentsFixture, public pelago_test::PostedMouse {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenDisplay());
    ComponentsFixture::SetUp();
    // The window's handle ends up in record, which the wheel test uses to post messages by hand.
    ASSERT_EQ(world.CreateMainWindow(1024, 768, 0, 0, u"ClickRoad", u"Pelago", &record, nullptr), RESULT_OK);
    world.m_ppLevels = static_cast<CScreenLayeredLevelBase**>(MemoryCalloc(1, sizeof(void*), __FILE__, __LINE__));
    world.m_LevelCount = 1;
    level = new RoadLevel(&Data(), 0);
    world.m_ppLevels[0] = level;
    ASSERT_EQ(level->Create(), RESULT_OK);
    world.m_ppTooltips = static_cast<CScreenLayeredTooltipBase**>(MemoryCalloc(2, sizeof(void*), __FILE__, __LINE__));
    world.m_TooltipCount = 2;
    for (uint16_t i = 0; i < 2; ++i) world.m_ppTooltips[i] = panels[i] = new RoadPanel(&Data(), i);
    // The glide is judged by this object's velocity after a gesture, so it has to exist and be
    // loaded before the first press.
    world.m_pInertiaPosition = new CInertiaPosition(&Data());
    ASSERT_EQ(world.m_pInertiaPosition->Load(), RESULT_OK);
    world.m_CurrentLevel = 0;
    Game().CurrentProfile = 0;
    Game().PlayMode = kPlayStory;
    // The limits for the abuse overlay. AbuseOverClick is 2, so a count of 2 is still tolerated
    // and the third miss in time brings the overlay up.
    Game().AbusingUnderSeconds = 2.0f;
    Game().AbuseOverClick = 2;
    Game().AbuseSecondsShowed = 2.0f;
    world.SetScreenState(kStateLevel, false);
    Pump();
  }
  void TearDown() override {
    level->Release();
    CloseWindow(&world);
    ComponentsFixture::TearDown();
  }
  // With the window focused (a lost focus would pause the level).
  void RunFrame() override {
    Data().focus = 1;
    Frame();
  }

  RoadLevel* level = nullptr;
  // The same objects the world's table points at, kept here so that tests can set their answers
  // directly.
  RoadPanel* panels[2] = {};
};

TEST_F(ClickRoadTest, AReleaseGoesThroughThePanelsToTheLevelOrEndsTheDrag) {
  // The full round when no panel takes the release: every tab is asked before any panel body, not
  // tab and body panel by panel.
  const std::vector<std::string> panelsAsked = {"Panel0.Tab", "Panel1.Tab", "Panel0.Click", "Panel1.Click"};
  auto with = [&](std::vector<std::string> calls) {
    std::vector<std::string> all = panelsAsked;
    all.insert(all.end(), calls.begin(), calls.end());
    return all;
  };
  // The rows pin the drag threshold at a distance of 3. Offset (2,2) has the square 8, below 9,
  // and is a click; (3,0) gives exactly 9 and is neither click nor drag; (3,1) gives 10 and ends a
  // drag. For a plain level the last two look alike, so the rows with takesMouse repeat them:
  // there the end of the drag shows as Level.MouseUp.
  const struct {
    const char* name;
    bool draggable, takesMouse, hidesSide, tabTakes, panelTakes;
    std::vector<std::pair<int, int>> path;
    std::vector<std::string> expected;
    bool glides;
  } rows[] = {
      {"offset (2,2) clicks", true, false, false, false, false, {{502, 402}}, with({"Level.Click(502,402)"}), false},
      {"offset (3,0) is neither", true, false, false, false, false, {{503, 400}}, panelsAsked, false},
      {"offset (3,1) ends the drag", true, false, false, false, false, {{503, 401}}, panelsAsked, false},
      {"the mouse level's (3,0) is neither", true, true, false, false, false, {{503, 400}},
       {"Level.MouseDown(500,400)", "Level.MouseMove(503,400)", "Panel0.Tab", "Panel1.Tab", "Panel0.Click",
        "Panel1.Click"},
       false},
      {"the mouse level's (3,1) ends its drag", true, true, false, false, false, {{503, 401}},
       {"Level.MouseDown(500,400)", "Level.MouseMove(503,401)", "Panel0.Tab", "Panel1.Tab", "Panel0.Click",
        "Panel1.Click", "Level.MouseUp(503,401)"},
       false},
      {"a flick ends the drag in a glide", true, false, false, false, false, {{600, 400}, {700, 400}}, panelsAsked,
       true},
      {"far but not draggable clicks", false, false, false, false, false, {{600, 400}, {700, 400}},
       with({"Level.Click(700,400)"}), false},
      {"a tab takes it first", true, false, false, true, false, {}, {"Panel0.Tab"}, false},
      {"a panel takes it", true, false, false, false, true, {}, {"Panel0.Tab", "Panel1.Tab", "Panel0.Click"}, false},
      {"a hidden side skips the panels", true, false, true, true, true, {}, {"Level.Click(500,400)"}, false},
      {"a level that takes the mouse", true, true, false, false, false, {{520, 400}},
       {"Level.MouseDown(500,400)", "Level.MouseMove(520,400)", "Panel0.Tab", "Panel1.Tab", "Panel0.Click",
        "Panel1.Click", "Level.MouseUp(520,400)"},
       false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    level->draggable = row.draggable;
    level->takesMouse = row.takesMouse;
    level->hidesSide = row.hidesSide;
    // Both panels get the same answers, so a list that stops at Panel0 proves that the first taker
    // ends the round.
    for (RoadPanel* panel : panels) {
      panel->tabTakes = row.tabTakes;
      panel->clickTakes = row.panelTakes;
    }
    // Empties the record first, because the comparison below is with the whole list and not just
    // its end.
    test::TakeCalls();
    Gesture(500, 400, row.path);
    EXPECT_EQ(Calls(), row.expected);
    EXPECT_EQ(world.m_pInertiaPosition->VelocityX() != 0.0f, row.glides);
    // However the release was used up, by a tab, a panel, the level or a drag, the press must be
    // over afterwards.
    EXPECT_EQ(world.m_Pressed, 0);
    // A glide left running from a flick would show as velocity in the next row.
    world.m_pInertiaPosition->Stop();
  }
}

TEST_F(ClickRoadTest, OutsideTheLevelOnlyTheLogosAndTheTextScrollListen) {
  // Covers two logo states, the credits and the abuse overlay. In none of them may a panel or the
  // level hear of the gesture.
  for (int32_t state : {kStateLogo0, kStateLogo3, kStateCredits, kStateAbuse}) {
    SCOPED_TRACE(state);
    world.m_ScreenState = state;
    world.m_AbuseTime = 1000.0f;
    // The same number of frames without a button gives what the state scrolls by itself.
    float scroll = world.m_ScrollPos;
    // Three moves make three frames, as many as the press, move and release of the gesture below.
    // What scrolled meanwhile is the state's own motion and is subtracted later.
    for (int frame = 0; frame < 3; ++frame) Post(platform::WM_MOUSEMOVE, 500, 400);
    const float ownScroll = world.m_ScrollPos - scroll;
    scroll = world.m_ScrollPos;
    test::TakeCalls();
    Gesture(500, 400, {{500, 440}});
    EXPECT_TRUE(Calls().empty());
    // The pointer goes from 400 to 440, so the credits must follow by exactly 40 on top of their
    // own scrolling, and the other states by nothing.
    EXPECT_EQ(world.m_ScrollPos - scroll - ownScroll, state == kStateCredits ? 40.0f : 0.0f);
  }
}

TEST_F(ClickRoadTest, MissesCloseTogetherShowTheAbuseOverlayUnlessForgiven) {
  // The 59 and 61 rows stand one frame either side of the time limit, given the starting time of
  // 60 set in the loop. The other rows stay far inside the limit, so only their named reason can
  // keep the overlay away.
  const struct {
    const char* name;
    int framesApart;
    int32_t levelState;
    bool ignores;
    bool hitBetween;
    bool abuse;
  } rows[] = {
      {"59 frames apart", 59, kLevelStatePlaying, false, false, true},
      {"61 frames apart", 61, kLevelStatePlaying, false, false, false},
      {"a hit between", 10, kLevelStatePlaying, false, true, false},
      {"in the quiz", 10, 7, false, false, false},
      {"a level that ignores them", 10, kLevelStatePlaying, true, false, false},
      {"a finished level", 10, kLevelStateFinished, false, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Goes back to the level, since the row before may have left the abuse overlay up.
    world.SetScreenState(kStateLevel, false);
    // Starts with one miss already counted. The two misses of the row then make 3, which is over
    // the limit of 2.
    world.m_WrongClickCount = 1;
    world.m_WrongClickTime = 60.0f;
    level->m_State = row.levelState;
    level->ignoresWrongClicks = row.ignores;
    level->clickAnswer = kClickMissed;
    // Each gesture takes three frames; the window's time counts from the first miss.
    Gesture(500, 400, {});
    // Starts at 3 because the first gesture has used three frames itself: for 59 apart, 56 empty
    // frames follow. With a hit between, its gesture adds three more, so the misses are 13 frames
    // apart instead of 10, still well within the limit.
    for (int i = 3; i < row.framesApart; ++i) Pump();
    if (row.hitBetween) {
      level->clickAnswer = kClickTaken;
      Gesture(500, 400, {});
      level->clickAnswer = kClickMissed;
    }
    Gesture(500, 400, {});
    // The change of state may be done or only requested when the gesture returns, so either counts
    // as the overlay.
    EXPECT_EQ(world.m_ScreenState == kStateAbuse || world.m_PendingScreenState == kStateAbuse, row.abuse);
  }
}

TEST_F(ClickRoadTest, AClickWhileTheInventoryInUseIsOpenIsAMissTheSceneNeverSees) {
  // This panel is not in the world's table, so it is never asked for a tab or click and records
  // nothing. The world can find it only through the level's m_pPanelInUse.
  CScreenLayeredTooltipInventory inventory(&Data(), 5);
  level->m_pPanelInUse = &inventory;
  for (const int32_t state : {kPanelClosed, kPanelOpen}) {
    SCOPED_TRACE(state);
    inventory.m_State = state;
    // One miss is counted beforehand, so an open inventory must raise it to 2. That is not over
    // the limit, so no overlay gets in the way of the second pass.
    world.m_WrongClickCount = 1;
    world.m_WrongClickTime = 0.0f;
    test::TakeCalls();
    Gesture(500, 400, {});
    const std::vector<std::string> calls = Calls();
    // Looks for the level's entry instead of comparing the whole list, because the panels record
    // their own calls too.
    const bool offered = std::find(calls.begin(), calls.end(), "Level.Click(500,400)") != calls.end();
    EXPECT_EQ(offered, state == kPanelClosed);
    EXPECT_EQ(world.m_WrongClickCount, state == kPanelClosed ? 1 : 2);
  }
  // The inventory lives on this function's stack while the level outlives it until TearDown, so
  // the pointer must be cleared before the function returns.
  level->m_pPanelInUse = nullptr;
}

TEST_F(ClickRoadTest, TheWheelAsksForAZoomStepOnlyInPlay) {
  // Being in the level is not enough: the last row has a pause pending, and that already stops the
  // zoom step.
  const struct {
    int32_t state;
    int32_t pending;
    bool stepped;
  } rows[] = {
      {kStateLevel, kStateNone, true},
      {kStateMenu, kStateNone, false},
      {kStateAbuse, kStateNone, false},
      {kStateLevel, kStatePause, false},
  };
  // Gives the zoom a range to move in. The end of the test sets it to 1 and expects the same wheel
  // turn to ask for nothing.
  Game().MaxZoom = 2.0f;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.state);
    world.m_ScreenState = row.state;
    world.m_PendingScreenState = row.pending;
    for (const int16_t turn : {120, -120}) {
      world.m_ZoomStepRequest = 0.0f;
      // Read before the next frame's clamp uses it.
      const platform::WPARAM wheel = static_cast<platform::WPARAM>(static_cast<uint16_t>(turn)) << 16;
      // The turn sits in the high word of the first parameter, where -120 is stored as 65416. The
      // second parameter packs the pointer, x 500 in the low word and y 400 in the high word.
      ASSERT_TRUE(platform::PostMessageW(record.window, platform::WM_MOUSEWHEEL, wheel, 500 | (400 << 16)));
      // Delivers the message without running a frame, unlike Post, so the request is still there
      // to be read.
      Deliver();
      EXPECT_EQ(world.m_ZoomStepRequest, row.stepped ? (turn > 0 ? 0.05f : -0.05f) : 0.0f);
    }
  }
  // A level whose zoom cannot change asks for nothing.
  Game().MaxZoom = 1.0f;
  world.m_ScreenState = kStateLevel;
  world.m_PendingScreenState = kStateNone;
  ASSERT_TRUE(platform::PostMessageW(record.window, platform::WM_MOUSEWHEEL, 120 << 16, 500 | (400 << 16)));
  Deliver();
  EXPECT_EQ(world.m_ZoomStepRequest, 0.0f);
}

TEST_F(ClickRoadTest, AFirstPinchOnlyRecordsItsSpan) {
  // With no earlier span to compare with, the fingers at x 100 and 200 only set the distance to
  // 100. The pointer still moves to their midpoint, (100 + 200) / 2 = 150.
  world.m_ZoomStepRequest = 0.0f;
  world.OnPinch(100.0f, 100.0f, 200.0f, 100.0f);
  EXPECT_EQ(world.m_PinchDistance, 100.0f);
  EXPECT_EQ(world.m_ZoomStepRequest, 0.0f);
  EXPECT_EQ(Data().mouseX, 150.0f);
}

// The same road over the sample world, whose toolbar, touch markers and inertias are loaded.
class SampleClickRoadTest : public pelago_test::PostedSampleWorld {
 protected:
  // Replaces the sample's levels and panels with the scripted ones but keeps its loaded toolbar,
  // hint and touch markers, so the tests see the toolbar's share of the road as well.
  void SetUp() override {
    StartPostedWorld(true);
    // A failed ASSERT inside the helper returns only from the helper, so the failure is checked
    // here before world is used.
    if (HasFatalFailure()) return;
    level = new RoadLevel(&Data(), 0);
    // The camera neither clamps nor moves for a scene without a positive size, so the zoom tests
    // depend on these two values.
    level->m_ReferenceWidth = 1024.0f;
    level->m_ReferenceHeight = 768.0f;
    pelago_test::InstallLevels(world, {level});
    ASSERT_EQ(level->Create(), RESULT_OK);
    // The sample's panels make way for the scripted ones for the test's time.
    std::swap(samplePanels, world->m_ppTooltips);
    std::swap(samplePanelCount, world->m_TooltipCount);
    // The world now points into this fixture's own array. TearDown has to put the sample's table
    // back before the base class ends the world.
    world->m_ppTooltips = panels;
    world->m_TooltipCount = 2;
    for (uint16_t i = 0; i < 2; ++i) panels[i] = new RoadPanel(&Data(), i);
    Game().CurrentProfile = 0;
    Game().PlayMode = kPlayStory;
    world->SetScreenState(kStateLevel, false);
    Pump();
    // The middle of the bar: for a bar of 45 units on a height of 768 this is 745.5, which the
    // tests cut to 745.
    Bar = Data().virtualHeight - world->m_pToolbar->BarHeight() / 2.0f;
  }
  void TearDown() override {
    // world stays null when the start failed, and then there is nothing to swap back.
    if (world != nullptr) {
      for (CScreenLayeredTooltipBase* panel : panels) delete panel;
      world->m_ppTooltips = samplePanels;
      world->m_TooltipCount = samplePanelCount;
    }
    PostedSampleWorld::TearDown();
  }

  RoadLevel* level = nullptr;
  // Typed as base pointers, unlike in ClickRoadTest, because the array itself serves as the
  // world's table.
  CScreenLayeredTooltipBase* panels[2] = {};
  CScreenLayeredTooltipBase** samplePanels = nullptr;
  uint32_t samplePanelCount = 0;
  float Bar = 0.0f;  // a height inside the bar
};

TEST_F(SampleClickRoadTest, TheToolbarTakesItsPartOfTheRoadFirst) {
  const std::vector<std::string> panelsAsked = {"Panel0.Tab", "Panel1.Tab", "Panel0.Click", "Panel1.Click"};
  const int bar = static_cast<int>(Bar);
  // A toolbar button acts only when press and release both fall on it: pressing zoom and releasing
  // on pause makes no sound and passes to the panels. A release on the bar goes nowhere, one on
  // the side column reaches the panels but not the level, and with the list hidden the bar's area
  // belongs to the scene.
  const struct {
    const char* name;
    bool hidesList, tabTakes;
    int pressX, pressY;
    std::vector<std::pair<int, int>> path;
    std::vector<std::string> expected;
    bool marker;
    size_t sounds;  // the menu dialog's click sound of a side button
  } rows[] = {
      {"a press on the bar", false, false, 500, bar, {}, {}, false, 0},
      {"a scene press, a bar release", false, false, 500, 400, {{500, 600}, {500, bar}}, {}, true, 0},
      {"a release on the side column", false, false, 30, 300, {}, panelsAsked, true, 0},
      {"a press on zoom, a release on pause", false, false, 30, 554, {{30, 645}}, panelsAsked, true, 0},
      // the button takes it: the panels are not asked
      {"a button over a panel's tab", false, true, 30, 554, {}, {}, true, 1},
      {"a level without the list", true, false, 500, bar, {}, {"Panel0.Tab", "Panel1.Tab", "Panel0.Click",
                                                              "Panel1.Click", "Level.Click(500," +
                                                                                  std::to_string(bar) + ")"},
       true, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    level->hidesList = row.hidesList;
    for (CScreenLayeredTooltipBase* panel : panels) static_cast<RoadPanel*>(panel)->tabTakes = row.tabTakes;
    for (int i = 0; i < 20; ++i) Pump();  // the markers fade out
    test::TakeCalls();
    // The press is posted on its own instead of through Gesture, so the touch marker can be
    // checked while the button is still down.
    Post(platform::WM_LBUTTONDOWN, row.pressX, row.pressY, 1);
    EXPECT_EQ(world->m_pTouchScreen->Marker(0).shown != 0, row.marker);
    std::vector<std::pair<int, int>> path = row.path;
    // An empty path still sends one move, at the point of the press, and gives the release below a
    // point to use.
    if (path.empty()) path.push_back({row.pressX, row.pressY});
    for (const auto& [x, y] : path) Post(platform::WM_MOUSEMOVE, x, y, 1);
    Post(platform::WM_LBUTTONUP, path.back().first, path.back().second);
    size_t sounds = 0;
    // The click sounds are counted apart from the calls, so a row can expect an empty list and
    // still one sound.
    EXPECT_EQ(Calls(&sounds), row.expected);
    EXPECT_EQ(sounds, row.sounds);
  }
}

TEST_F(SampleClickRoadTest, AClickOnTheFullGaugeSpendsAHintAndGoesNoFurther) {
  // A scene with a name left to find takes hints.
  const float icon[2] = {32.0f, 32.0f};
  world->m_pToolbar->AddEntry(1, 0, 0, icon, false);
  CHint* hint = world->m_pHint;
  hint->AddHints(1);
  hint->SetFullCharge();
  // Read after the hint is added, so the test depends on the difference of one and not on how many
  // the sample starts with.
  const uint16_t before = hint->GetCount();
  // The click is aimed at the position the hint reports, so it follows the gauge if the layout
  // changes.
  const float* gauge = hint->GetGaugePosition();
  test::TakeCalls();
  Gesture(static_cast<int>(gauge[0]), static_cast<int>(gauge[1]), {});
  EXPECT_EQ(hint->GetCount(), before - 1);
  EXPECT_EQ(hint->GetGaugeFrame(), 0);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(SampleClickRoadTest, AClickInAParallaxSceneTurnsTheLookSwitchOnAndGoesOn) {
  level->m_Parallax = 1;
  // The switch has to be off at first; otherwise finding it on after the click would prove
  // nothing.
  world->m_pToolbar->SetSwitch(true, false, false);
  ASSERT_FALSE(world->m_pToolbar->IsSwitchOn());
  test::TakeCalls();
  Gesture(500, 400, {});
  EXPECT_TRUE(world->m_pToolbar->IsSwitchOn());
  EXPECT_EQ(Calls(), std::vector<std::string>({"Panel0.Tab", "Panel1.Tab", "Panel0.Click", "Panel1.Click",
                                               "Level.Click(500,400)"}));

  // A release on the switch flips it off and stops the glide a flick left.
  Gesture(500, 400, {{600, 400}, {700, 400}});
  // Makes sure the flick really left a glide, since the zero velocity expected further down would
  // otherwise hold without the switch doing anything.
  ASSERT_NE(world->m_pInertiaPosition->VelocityX(), 0.0f);
  const int bar = static_cast<int>(Bar);
  // The flick has recorded its own round of the panels, which must not count against the click on
  // the switch.
  test::TakeCalls();
  Gesture(1020, bar, {});
  EXPECT_FALSE(world->m_pToolbar->IsSwitchOn());
  EXPECT_EQ(world->m_pInertiaPosition->VelocityX(), 0.0f);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(SampleClickRoadTest, TheWheelKeepsTheScenePointUnderThePointerWhereItWas) {
  world->m_CameraZoom = 1.5f;
  world->m_CameraPos[0] = -300.0f;
  world->m_CameraPos[1] = -200.0f;
  // Puts the pointer in place and runs a frame, so the clamp has already acted on the camera
  // values set above before the scene point is measured.
  Post(platform::WM_MOUSEMOVE, 600, 300);
  const float zoom = world->m_CameraZoom;
  ASSERT_EQ(zoom, 1.5f);
  // Screen to scene is (pointer - position) / zoom: (600 + 300) / 1.5 = 600. After one step to
  // 1.55 the position must be 600 - 600 x 1.55 = -330 for the same point to stay under the
  // pointer.
  const float sceneX = (600.0f - world->m_CameraPos[0]) / zoom;
  const float sceneY = (300.0f - world->m_CameraPos[1]) / zoom;
  // The zoom goes 1.55, 1.5, 1.45. The scene point is measured once before the loop, so a small
  // drift in each step would add up and show.
  for (const int16_t turn : {120, -120, -120}) {
    SCOPED_TRACE(turn);
    const float before = world->m_CameraZoom;
    Post(platform::WM_MOUSEWHEEL, 600, 300, static_cast<platform::WPARAM>(static_cast<uint16_t>(turn)) << 16);
    EXPECT_FLOAT_EQ(world->m_CameraZoom, before + (turn > 0 ? 0.05f : -0.05f));
    EXPECT_NEAR((600.0f - world->m_CameraPos[0]) / world->m_CameraZoom, sceneX, 1e-3f);
    EXPECT_NEAR((300.0f - world->m_CameraPos[1]) / world->m_CameraZoom, sceneY, 1e-3f);
  }
}

TEST_F(SampleClickRoadTest, TheZoomButtonCyclesTheZoomAboutTheScreensCentre) {
  const float centre[2] = {512.0f, 384.0f};
  for (const uint8_t shift : {0, 1}) {
    // Converted to int because a uint8_t would be printed as a character.
    SCOPED_TRACE(int{shift});
    Game().TextureShift[0] = shift;
    // As the level's entry leaves them: the camera at cover zoom, the zoom cell shown.
    world->ResetCamera();
    world->m_pToolbar->RefreshButtons();
    const float cover = world->m_CameraZoom;
    const float maximum = Game().MaxZoom;
    // With cover and maximum equal, every step of the cycle would be the same zoom and the checks
    // would say nothing.
    ASSERT_LT(cover, maximum);
    // Shift 1 adds a stop halfway on the way down only: with cover 0.5 and maximum 2 it is 1.25.
    // From cover the button goes straight to the maximum in both cycles.
    const std::vector<float> cycle = shift == 0 ? std::vector<float>{maximum, cover, maximum}
                                                : std::vector<float>{maximum, (cover + maximum) / 2.0f, cover, maximum};
    for (const float expected : cycle) {
      const float before = world->m_CameraZoom;
      // Taken again before each press, so every step is checked on its own against the point it
      // started from.
      const float sceneX = (centre[0] - world->m_CameraPos[0]) / before;
      const float sceneY = (centre[1] - world->m_CameraPos[1]) / before;
      // This point lies on the zoom button, the one the toolbar test presses as well. A gesture
      // without a path presses and releases there, which is what makes the button act.
      Gesture(30, 554, {});
      EXPECT_FLOAT_EQ(world->m_CameraZoom, expected);
      EXPECT_NEAR((centre[0] - world->m_CameraPos[0]) / world->m_CameraZoom, sceneX, 1e-2f);
      EXPECT_NEAR((centre[1] - world->m_CameraPos[1]) / world->m_CameraZoom, sceneY, 1e-2f);
    }
  }
}

}  // namespace
