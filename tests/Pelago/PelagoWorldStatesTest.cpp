// The game world's screen states over the recording renderer: immediate and delayed changes, the
// main menu's loading states, the frame without focus, and the steps every frame shares.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Music/MusicManager.h"
#include "RecordingGameFixture.h"
#include "Tarnel3D/3DEngine.h"
#include "platform/window/VirtualKeys.h"
#include "support/FakeStreamingSound.h"

namespace {

using test::FakeStreamingSound;

constexpr float kFadeStep = kScreenshotFadeSpeedDefault;  // alpha lost per frame at time factor 1

// Puts the world straight into a state, runs frames on a fake clock and reads back states, fade
// alpha and recorded calls. Host events are collected in a list shared by the whole class.
class PelagoWorldStatesTest : public test::RecordingGameFixture {
 protected:
  void SetUp() override {
    RecordingGameFixture::SetUp();
    // The list is static and would otherwise still hold the events of the test before.
    events.clear();
    // Points the host event callback at this test's clock; the pointer is static and would
    // otherwise keep the address of an earlier fixture's clock.
    eventClock = &clock;
    // The lambda captures nothing and therefore reaches the event list and the clock through
    // static members.
    world.m_hostEvent = [](int32_t code, uintptr_t argument) -> TResult {
      events.emplace_back(code, argument);
      // A load between the two events that takes ten seconds.
      if (code == 16) eventClock->counter += eventClock->frequency * 10;
      return RESULT_OK;
    };
  }
  // Writes the fields directly instead of calling SetScreenState, so no capture is requested and
  // no click or end code is cleared. The pending state is left as it was; a test that depends on
  // it has to set it itself.
  void Enter(int32_t state, int32_t previous = kStateNone) {
    world.m_ScreenState = state;
    world.m_PreviousScreenState = previous;
  }
  // The cast is unchecked: the sound must exist at this index and be one of the recording fakes.
  FakeStreamingSound* Sound(uint16_t index) {
    return static_cast<FakeStreamingSound*>(world.m_pSoundsManager->GetSound(index));
  }
  // Asks the manager on each call instead of keeping the pointer, so it gives the sound that is
  // current after a PlayMusic.
  FakeStreamingSound* Music() { return static_cast<FakeStreamingSound*>(world.m_pMusicManager->m_pSound); }
  void States(int32_t state, int32_t previous, int32_t pending) {
    EXPECT_EQ(world.m_ScreenState, state);
    EXPECT_EQ(world.m_PreviousScreenState, previous);
    EXPECT_EQ(world.m_PendingScreenState, pending);
  }

  static inline std::vector<std::pair<int32_t, uintptr_t>> events;
  static inline test::FakeClock* eventClock = nullptr;
};

// Each row asks for state 10 while in 9, which was entered from 5. An immediate change gives 10
// after 9 at once. A transition first leaves 9 after 5 with 10 pending, and the next frame's
// capture completes it. Developer mode and Ctrl together skip the transition, and so does a commit
// before the frame, which is why those rows count no capture.
TEST_F(PelagoWorldStatesTest, ChangesAreImmediateOrWaitForTheCaptureAtTheEndOfRender) {
  struct Case {
    const char* name;
    uint8_t developer;
    bool ctrl;
    bool transition;
    bool commit;  // CommitScreenState right after the change
    int32_t state, previous, pending;  // right after the change
    size_t captures;                   // by the next frame, which ends in state 10 after 9
  } cases[] = {
      {"immediate", 0, false, false, false, 10, 9, 0, 0},
      {"with transition", 0, false, true, false, 9, 5, 10, 1},
      {"developer with Ctrl held", 1, true, true, false, 10, 9, 0, 0},
      {"developer without Ctrl", 1, false, true, false, 9, 5, 10, 1},
      {"Ctrl without developer mode", 0, true, true, false, 9, 5, 10, 1},
      {"committed at once", 0, false, true, true, 10, 9, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Enter(kStateMenuSettle, kStateMenuLoading);
    // An earlier row's capture leaves the alpha at 1, which would show up in the check after the
    // frame.
    world.m_pScreenshot->m_alpha = 0.0f;
    world.GameData()->DeveloperMode = c.developer;
    if (c.ctrl) Send(platform::WM_KEYDOWN, platform::VK_CONTROL);
    // Gives the change something to clear. The two fatal checks prove that the click was
    // registered, without which the zeros expected later would mean nothing.
    Click(200, 100);
    ASSERT_EQ(Data().mousePressed[kMouseLeft], 1);
    ASSERT_EQ(Data().mouseReleased[kMouseLeft], 1);
    // Any values but 0 do here; they show that both end codes are cleared by the request itself,
    // even when the change still waits for the capture.
    world.m_LevelEndCode = 3;
    world.m_PanelEndCode = 4;

    world.SetScreenState(kStateMenu, c.transition);
    if (c.commit) world.CommitScreenState();
    States(c.state, c.previous, c.pending);
    EXPECT_EQ(world.m_LevelEndCode, 0);
    EXPECT_EQ(world.m_PanelEndCode, 0);
    EXPECT_EQ(Data().mousePressed[kMouseLeft], 0) << "the click acts on the new screen";
    EXPECT_EQ(Data().mouseReleased[kMouseLeft], 0);
    EXPECT_EQ(Data().mouseDown[kMouseLeft], 0);

    // Empties the call record so that the capture count covers this one frame.
    test::TakeCalls();
    Frame();
    States(kStateMenu, kStateMenuSettle, kStateNone);
    EXPECT_EQ(Captures(), c.captures);
    // A new capture starts opaque and loses nothing in the frame that took it; without a capture
    // the alpha stays at the 0 set above.
    EXPECT_EQ(Alpha(), c.captures != 0 ? 1.0f : 0.0f);
    // Releases the key so that it isn't still held in the next row, which may expect Ctrl to be
    // up.
    if (c.ctrl) Send(platform::WM_KEYUP, platform::VK_CONTROL);
  }
}

// Follows one path through the states: 9 to 5 under a capture, 5 until the picture is gone, 6 for
// the preparation, then back to 9 under a second capture.
TEST_F(PelagoWorldStatesTest, MainMenuLoadsUnderTheOpaquePictureThenPreparesOnceTheFadeEnds) {
  Enter(kStateMenuSettle);
  world.SetScreenState(kStateMenuLoading, true);
  Frame();
  States(kStateMenuLoading, kStateMenuSettle, kStateNone);
  EXPECT_EQ(Alpha(), 1.0f);

  // While the fade runs the picture is drawn opaque and again at its fading alpha.
  const int fadingFrames = static_cast<int>(1.0f / kFadeStep);
  // The frame count is rounded down, so the last frame of this loop still leaves a rest of alpha
  // smaller than one step. The loading state has to hold until that rest is gone too.
  for (int k = 1; k <= fadingFrames; ++k) {
    SCOPED_TRACE(k);
    test::TakeCalls();
    Frame();
    States(kStateMenuLoading, kStateMenuSettle, kStateNone);
    EXPECT_NEAR(Alpha(), 1.0f - k * kFadeStep, 1e-5f);
    EXPECT_EQ(test::CountCalls("Object.RenderGroup(0)"), 2u);
  }
  test::TakeCalls();
  // This frame uses up the rest. The alpha stops at exactly 0, the second drawing of the picture
  // falls away and the state moves on, but the host has not been told of a load yet.
  Frame();
  EXPECT_EQ(Alpha(), 0.0f);
  States(kStateMenuPrepare, kStateMenuLoading, kStateNone);
  EXPECT_EQ(test::CountCalls("Object.RenderGroup(0)"), 1u);
  EXPECT_TRUE(events.empty());

  // The preparation: between the two host events, then to 9 under a new capture.
  test::TakeCalls();
  // The callback moves the clock ten seconds forward at event 16, so this frame contains a long
  // load. Both events carry the window as their argument, and their order matters to the
  // comparison.
  Frame();
  const uintptr_t window = reinterpret_cast<uintptr_t>(FakeWindow());
  EXPECT_EQ(events, (std::vector<std::pair<int32_t, uintptr_t>>{{16, window}, {17, window}}));
  States(kStateMenuSettle, kStateMenuPrepare, kStateNone);
  EXPECT_EQ(Captures(), 1u);
  EXPECT_EQ(Alpha(), 1.0f);
  EXPECT_EQ(world.m_inputBlocked, 1);

  // Pointer input queued during the load is dropped; the load's time is not the next frame's.
  Click(200, 100);
  // The click is discarded as it arrives, while input is blocked; the next frame lifts the block.
  EXPECT_EQ(Data().mousePressed[kMouseLeft], 0);
  Frame();
  EXPECT_DOUBLE_EQ(Data().timeFactor, 1.0);
  EXPECT_EQ(world.m_inputBlocked, 0);
  // One step is lost, as in a normal frame. Had the ten seconds been counted, the new picture
  // would have vanished at once.
  EXPECT_NEAR(Alpha(), 1.0f - kFadeStep, 1e-5f);

  // The menu scene settles from here; without one nothing moves.
  test::TakeCalls();
  // Together with the frame above these are 31 fade steps, enough to reach 0 as long as a step is
  // at least 1/31. A slower fade would need more frames here.
  for (int k = 0; k < 30; ++k) Frame();
  States(kStateMenuSettle, kStateMenuPrepare, kStateNone);
  EXPECT_EQ(Captures(), 0u);
  EXPECT_EQ(Alpha(), 0.0f);
  EXPECT_EQ(events.size(), 2u);
}

// Runs three frames: unfocused with no fade, focused with a transition, and unfocused while that
// transition fades. The wrong-click time shows whether a frame did its work: it stays at 10, then
// becomes 11, then 12.
TEST_F(PelagoWorldStatesTest, WithoutFocusTheFrameStandsStillUnlessAFadeRuns) {
  // Two seconds make a window of 60 frames, well above the 12 reached here, so the limit doesn't
  // hide the counting.
  world.GameData()->AbusingUnderSeconds = 2.0f;
  Enter(kStateMenuSettle);
  world.m_WrongClickTime = 10.0f;
  world.m_inputBlocked = 1;
  Data().focus = 0;
  Frame(5);
  EXPECT_EQ(Data().timeFactor, 0.0) << "the time without focus does not accumulate";
  EXPECT_EQ(world.m_WrongClickTime, 10.0f);
  EXPECT_EQ(world.m_inputBlocked, 1) << "the managed world's update did not run";

  Data().focus = 1;
  world.SetScreenState(kStateMenu, true);
  Frame();
  EXPECT_EQ(world.m_inputBlocked, 0);
  // Grows by 1 and not by 6: the five units that passed without focus are dropped, not made up
  // for.
  EXPECT_EQ(world.m_WrongClickTime, 11.0f);
  ASSERT_EQ(Alpha(), 1.0f);

  // The fade from the capture is still running, so this frame advances although the focus is gone
  // again.
  Data().focus = 0;
  Frame();
  EXPECT_NEAR(Alpha(), 1.0f - kFadeStep, 1e-5f);
  EXPECT_EQ(world.m_WrongClickTime, 12.0f);
}

TEST_F(PelagoWorldStatesTest, WrongClickTimeGrowsToItsWindowAndOverscrollRelaxesWhileReleased) {
  world.GameData()->AbusingUnderSeconds = 2.0f;  // a window of 60 frames
  // The time grows by the frame's units up to 60: 10 + 2 = 12, but 59 + 3 stops at 60. The margin
  // shrinks by 0.1 per unit and stops at 0: 0.5 - 0.2 = 0.3, while 0.05 - 0.3 gives 0. In the
  // third row the pressed state holds the margin at 0.5.
  const struct {
    float wrongClickTime;
    float margin;
    uint8_t pressed;
    int64_t units;
    float expectedTime, expectedMargin;
  } cases[] = {
      {10.0f, 0.5f, 0, 2, 12.0f, 0.3f},
      {59.0f, 0.05f, 0, 3, 60.0f, 0.0f},
      {60.0f, 0.5f, 1, 2, 60.0f, 0.5f},
      {0.0f, 0.0f, 0, 1, 1.0f, 0.0f},
  };
  Enter(kStateMenuSettle);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.wrongClickTime << " " << c.margin << " " << int{c.pressed});
    world.m_WrongClickTime = c.wrongClickTime;
    world.m_OverscrollMargin = c.margin;
    world.m_Pressed = c.pressed;
    Frame(c.units);
    EXPECT_FLOAT_EQ(world.m_WrongClickTime, c.expectedTime);
    EXPECT_FLOAT_EQ(world.m_OverscrollMargin, c.expectedMargin);
  }
}

// Separates two effects: the music's fade level moves in whatever state the world is in, while
// only the menu's loading state turns foreign music towards fading out and ties the idle sounds'
// volume to the picture's alpha.
TEST_F(PelagoWorldStatesTest, MusicFadesEveryFrameAndTheMenuLoadingFadesOutOtherMusicAndIdleSounds) {
  ASSERT_EQ(world.m_pSoundsManager->AddSound(0, 0), RESULT_OK);
  world.m_pSoundsManager->ReleaseIdleSounds();  // sound 0 is left over, idle
  // In the loading rows the alpha drops from 0.5 by one step and the idle sound takes that value;
  // elsewhere it keeps its volume of 1. The music's level rises or falls by one fade step
  // according to fadeIn, is capped at 1, and stands still when nothing plays.
  const struct {
    const char* name;
    int32_t state;
    const char16_t* music;  // loaded before the frame; null keeps the menu's
    bool playing;
    uint8_t fadeIn;
    float level;
    float alpha;  // of the transition before the frame
    uint8_t expectedFadeIn;
    float expectedLevel;
    float expectedSoundVolume;
  } cases[] = {
      {"menu music in the menu's loading", kStateMenuLoading, nullptr, true, 1, 1.0f, 0.5f, 1, 1.0f,
       0.5f - kFadeStep},
      // The frame's fade step comes before the state's part: the fade out starts next frame.
      {"other music in the menu's loading", kStateMenuLoading, u"level.wav", true, 1, 1.0f, 0.5f, 0, 1.0f,
       0.5f - kFadeStep},
      {"other music elsewhere", kStateMenuSettle, u"level.wav", true, 1, 0.5f, 0.5f, 1, 0.5f + kFadeStep, 1.0f},
      {"fading out elsewhere", kStateMenuSettle, nullptr, true, 0, 1.0f, 0.0f, 0, 1.0f - kFadeStep, 1.0f},
      {"silent music is left alone", kStateMenuSettle, nullptr, false, 0, 0.5f, 0.0f, 0, 0.5f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CMusicManager* music = world.m_pMusicManager;
    // Comes before the fields below are written, so that whatever starting the music sets is
    // replaced by the row's values.
    ASSERT_EQ(music->PlayMusic(c.music != nullptr ? c.music : music->m_defaultFileName, 0), RESULT_OK);
    Music()->playing = c.playing;
    music->m_fadeIn = c.fadeIn;
    music->m_fadeLevel = c.level;
    // The loading rows lower this volume, so it is restored for each row.
    Sound(0)->volume = 1.0f;
    Enter(c.state);
    world.m_pScreenshot->m_alpha = c.alpha;
    Frame();
    EXPECT_EQ(music->m_fadeIn, c.expectedFadeIn);
    EXPECT_NEAR(music->m_fadeLevel, c.expectedLevel, 1e-6f);
    EXPECT_NEAR(Sound(0)->volume, c.expectedSoundVolume, 1e-6f);
  }
}

TEST_F(PelagoWorldStatesTest, ARequestedLevelLoadsOnceNoFadeRunsAndNoChangeIsPending) {
  // The request is taken up in the menu and in play, and held back by a running fade, by a pending
  // change and by the text and popup states. In the pending row the frame completes the earlier
  // change, so the world ends in that state and not in the level's loading.
  const struct {
    const char* name;
    int32_t state;
    int32_t pending;
    float alpha;
    int32_t expectedState;
  } cases[] = {
      {"from the menu", kStateMenu, kStateNone, 0.0f, kStateLevelLoading},
      {"from play", kStateLevel, kStateNone, 0.0f, kStateLevelLoading},
      {"while a fade runs", kStateMenu, kStateNone, 0.5f, kStateMenu},
      {"while a change is pending", kStateMenu, kStateMoreGamesLoading, 0.0f, kStateMoreGamesLoading},
      {"while the level's texts show", kStateLevelTextRunning, kStateNone, 0.0f, kStateLevelTextRunning},
      {"while a popup shows", kStateObjective, kStateNone, 0.0f, kStateObjective},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Enter(c.state);
    // Enter leaves this field alone, so it is written for each row.
    world.m_PendingScreenState = c.pending;
    world.m_pScreenshot->m_alpha = c.alpha;
    // Requested anew in each row, since a row that starts the load may use the request up.
    world.m_PendingLevel = 2;
    Frame();
    EXPECT_EQ(world.m_ScreenState, c.expectedState);
    EXPECT_EQ(world.m_PendingScreenState, kStateNone);
  }
}

TEST_F(PelagoWorldStatesTest, OrientationTakesOnlyTheUprightModesAndResetsTheTiltCalibration) {
  C3DViewport* viewport = world.m_p3DEngine->GetViewport();
  ASSERT_NE(viewport, nullptr);
  // The rows build on each other, because the viewport keeps the mode of the row before. A turned
  // or unknown mode leaves it upside down and leaves the calibration alone; repeating the current
  // mode does the same. Only a real change between the two accepted modes clears the calibration.
  const struct {
    int32_t mode;
    int32_t expectedMode;
    uint8_t expectedCalibration;
  } cases[] = {
      {kOrientationUpsideDown, kOrientationUpsideDown, 0},
      {kOrientationUpsideDown, kOrientationUpsideDown, 1},  // unchanged: the calibration stays
      {kOrientationTurnedRight, kOrientationUpsideDown, 1},
      {kOrientationTurnedLeft, kOrientationUpsideDown, 1},
      {0, kOrientationUpsideDown, 1},
      {kOrientationUpright, kOrientationUpright, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // Set again for each row, so that a 0 afterwards can only come from this call.
    world.m_TiltCalibrated = 1;
    world.OnOrientationChanged(c.mode);
    EXPECT_EQ(viewport->GetMode(), c.expectedMode);
    EXPECT_EQ(world.m_TiltCalibrated, c.expectedCalibration);
  }
}

// The factor is the new width over the 1024 of the design: 800 / 1024 = 0.78125. The viewport must
// be applied exactly once, with the full new size.
TEST_F(PelagoWorldStatesTest, ScreenSizeChangeResizesAndAppliesTheViewport) {
  EXPECT_EQ(world.OnScreenSizeChanged(800, 600), RESULT_OK);
  EXPECT_EQ(Data().realWidth, 800);
  EXPECT_EQ(Data().realHeight, 600);
  EXPECT_EQ(Data().factorX, 800.0f / 1024.0f);
  EXPECT_EQ(test::CountCalls("Viewport.SetViewport(0,0,800,600)"), 1u);
}

// A volume has to reach both the manager, which keeps it, and the sound that already exists.
TEST_F(PelagoWorldStatesTest, VolumesGoToTheManagers) {
  ASSERT_EQ(world.m_pSoundsManager->AddSound(0, 0), RESULT_OK);
  world.m_pSoundsManager->ReleaseIdleSounds();
  world.SetSoundVolume(0.25f);
  EXPECT_EQ(world.m_pSoundsManager->m_volume, 0.25f);
  EXPECT_EQ(Sound(0)->volume, 0.25f);

  // The order of the rows matters. Volume 0 alone leaves the music running silently, and with
  // stopWhenSilent it stops. The last row finds it stopped and expects a volume above 0 to start
  // it again.
  const struct {
    float volume;
    bool stopWhenSilent;
    bool expectedPlaying;
  } cases[] = {{0.5f, false, true}, {0.0f, false, true}, {0.0f, true, false}, {0.75f, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.volume << " " << c.stopWhenSilent);
    world.SetMusicVolume(c.volume, c.stopWhenSilent);
    EXPECT_EQ(world.m_pMusicManager->m_volume, c.volume);
    EXPECT_EQ(Music()->volume, c.volume);
    EXPECT_EQ(Music()->playing, c.expectedPlaying);
  }
}


// Suspending saves the options; a failed save is reported.
class SavingWorld : public CPelagoWorld {
 public:
  // Stands in for the real save, so nothing is written; it counts the call and returns the result
  // chosen beforehand.
  TResult SaveOptions() override {
    ++saves;
    return answer;
  }
  TResult answer = RESULT_OK;
  int saves = 0;
};

// Needs no fixture: the world is used as constructed, without an engine or managers. Each answer
// gets a new world, so the count starts at 0 and must be exactly 1, and the save's result must
// come back from OnSuspend unchanged.
TEST(PelagoWorldSuspendTest, SuspendSavesTheOptionsAndReportsAFailedSave) {
  for (const TResult answer : {RESULT_OK, RESULT_FAILED}) {
    SavingWorld world;
    world.answer = answer;
    EXPECT_EQ(world.OnSuspend(), answer);
    EXPECT_EQ(world.saves, 1);
  }
}

}  // namespace
