/*
 * Takes a world from its empty record through loading, frames, window messages and release, with
 * recording modules and a clock that moves only when a test moves it. Modules have to be
 * registered and selected, and settings handed over, before Load, which then builds the renderer,
 * math object and timer. Messages write the input record that Frame later clears. Results are read
 * from the world record and from the list of calls, which TakeCalls returns and empties. A load
 * that fails leaves what it had made for Release to take apart.
 */
#include "Tarnel3D/3DWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DObjectIndex.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DViewport.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/AudioEngine.h"
#include "Tarnel3D/DestroyModule.h"
#include "Tarnel3D/InputEngine.h"
#include "TarnelUtils/ModuleRegistry.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsParameters.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowMessages.h"
#include "support/FakeClock.h"
#include "support/RecordingAudioEngine.h"
#include "support/RecordingCapture.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingScript.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"
#include "support/Text16.h"

namespace {

using Calls = std::vector<std::string>;

// The address of a static variable serves as a handle that is not null and is the same on each
// call, so it can be compared with what the world stored. It names no real window.
platform::HWND TestWindow() {
  static int window;
  return reinterpret_cast<platform::HWND>(&window);
}

// Packs a position as mouse messages do, x in the low 16 bits and y in the high ones. The masks
// keep a negative y or x within its own half: -5 becomes 0xFFFB and -300 becomes 0xFED4.
platform::LPARAM MousePosition(int x, int y) {
  return static_cast<platform::LPARAM>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}

// Registering only makes a module known; ValidPlatform then selects it. The audio id is passed
// even when no audio module was registered, and the selection still succeeds. An assertion here
// ends only this helper, not the test that called it.
void RegisterRecording(ModuleRegistry* registry, bool withAudio) {
  ASSERT_NE(test::RegisterRecordingRenderer(registry), nullptr);
  if (withAudio) {
    ASSERT_NE(test::RegisterRecordingAudio(registry), nullptr);
  }
  ASSERT_EQ(ValidPlatform(test::kRecordingRendererId, test::kRecordingAudioId, 0, 1, registry), RESULT_OK);
}

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetScript();
    clock.frequency = 3000;  // 100 counts are one thirtieth of a second
    clock.counter = 1000;
  }
  // The world is released while the test's script settings still apply; only then is the script
  // cleared for the next test.
  void TearDown() override {
    world.Release();
    test::ResetScript();
  }

  CWorldData& Data() { return *world.GetWorldData(); }

  void RegisterRenderer(bool withAudio) { RegisterRecording(&Data().modules, withAudio); }

  // The default sizes ask Load to work out the real size from the virtual one and the factors in
  // the record.
  TResult Load(uint16_t realWidth = kWorldSizeFromVirtual, uint16_t realHeight = kWorldSizeFromVirtual) {
    return world.Load(TestWindow(), 1024, 768, 32, 0, 1, 1, kOrientationUpright, u"data", realWidth, realHeight);
  }

  // For tests that start from a loaded world. The calls of the load are dropped, so a test sees
  // just its own.
  void LoadWorld() {
    RegisterRenderer(true);
    ASSERT_EQ(Load(), RESULT_OK);
    test::TakeCalls();
  }

  // OnMessage returns RESULT_FAILED even for the messages it records, so that result does not mean
  // a message was ignored.
  void Send(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam = 0) {
    const platform::WindowMessage record{TestWindow(), message, wParam, lParam};
    EXPECT_EQ(world.OnMessage(&record), RESULT_FAILED);
  }

  test::RecordingRenderer* Renderer() { return static_cast<test::RecordingRenderer*>(world.m_p3DEngine); }

  // Clock and capture are declared before the world and are therefore destroyed after it.
  test::FakeClock clock;
  test::RecordingCapture capture;
  test::TestWorld world;
};

TEST_F(WorldTest, FreshRecordHasUnitFactorsNoDataPathAndNoPointers) {
  const CWorldData& data = Data();
  EXPECT_EQ(data.factorX, 1.0f);
  EXPECT_EQ(data.factorY, 1.0f);
  EXPECT_EQ(data.factorZ, 1.0f);
  EXPECT_EQ(data.dataPathLength, -1);
  EXPECT_EQ(data.renderState, 0);
  EXPECT_EQ(data.world, &world);
  EXPECT_EQ(data.math, nullptr);
  EXPECT_EQ(data.timerFactor, nullptr);
  EXPECT_EQ(data.mainArchive.file, nullptr);
  EXPECT_EQ(data.modules.selected[MODULE_3D].create, nullptr);
  EXPECT_EQ(world.m_p3DEngine, nullptr);
}

TEST_F(WorldTest, LoadGoesThroughTheRegistryInOrderAndReadsTheDefaults) {
  RegisterRenderer(true);
  ASSERT_EQ(Load(), RESULT_OK);
  // The whole list is compared, so the order counts as well: the renderer and its viewport load
  // before the audio, fog and lights follow, and the view and projection are set up last.
  EXPECT_EQ(test::TakeCalls(), (Calls{"Renderer.Load", "Viewport.Load", "Audio.Load", "Renderer.FogingInit",
                                      "Renderer.PointSpriteInit", "Renderer.LightingSet(0)", "Renderer.LightingSet(1)",
                                      "Viewport.ResetView", "Viewport.SetOrientation(1)",
                                      "Viewport.ApplyProjection", "Viewport.SetViewport(0,0,1024,768)"}));
  const CWorldData& data = Data();
  // No real size was given and both factors are 1, so the virtual size is taken over as it is.
  EXPECT_EQ(data.realWidth, 1024);
  EXPECT_EQ(data.realHeight, 768);
  EXPECT_EQ(data.renderState, 1);
  EXPECT_EQ(data.window, TestWindow());
  EXPECT_EQ(data.math, world.m_pMath);
  EXPECT_EQ(data.timerFactor, world.m_pTimerFactor);
  EXPECT_NE(world.m_pAudioEngine, nullptr);
  // Colours pack in unsigned arithmetic: alpha 255 does not overflow.
  EXPECT_EQ(data.fog.color, 0xFFD4DDEEu);
  EXPECT_EQ(data.clearColor, 0x00969696u);
  EXPECT_EQ(data.ambientColor, 0x007F7F7Fu);
  EXPECT_EQ(data.wireframeColor, 0x00009600u);
  EXPECT_EQ(data.textColor, 0x0000FFFFu);
  EXPECT_EQ(data.fog.flag, 1);
  EXPECT_EQ(data.fog.tableFog, 1);
  EXPECT_EQ(data.depthWriteFlag, 1);
  EXPECT_EQ(data.wireframeFlag, 0);
  EXPECT_EQ(data.fieldOfView, 45.0f);
  EXPECT_EQ(data.farDistance, 20000.0f);
  EXPECT_EQ(data.light1.materialSpecular, 12.0f);
  EXPECT_EQ(data.light2.positionY, 8000.0f);
  EXPECT_EQ(data.attenuation2, 0.00001f);
  EXPECT_EQ(data.gammaLevel, 128);
  // The generator was seeded: it no longer draws zeros.
  EXPECT_EQ(data.random.index, kRandomStateWords);
}

TEST_F(WorldTest, LoadTakesTheStoresSettingsIntoBothSettingAndFlag) {
  // FOG_COLOR_R=300 does not fit its byte. The excess carries into alpha, 255 + 1, which drops out
  // of the 32 bits, and 44 is left for red: the colour becomes 0x002CDDEE. GAMMA_CORRECT_RED=-3
  // shows that a negative number is taken over as it stands.
  const std::string text =
      "[FOG]\nFOG_ENABLE=0\nFOG_COLOR_R=300\n"
      "[LIGHT]\nLIGHT_2_ENABLE=0\nLIGHT_2_POS_X=1.5\nSPECULAR_ENABLE=0\n"
      "[CAMERA]\nVIEW_DEG_FIELD=60\n"
      "[GAMMA_CORRECTION]\nGAMMA_CORRECTION_ENABLE=1\nGAMMA_CORRECT_RED=-3\n";
  CUtilsParameters store(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()));
  // The store has to be handed over before Load, because that is when the settings are read. The
  // text and the store both live until the end of the test.
  ASSERT_EQ(world.SetParameters(&store, nullptr, nullptr, nullptr, 0, nullptr, nullptr), RESULT_OK);
  RegisterRenderer(false);
  ASSERT_EQ(Load(), RESULT_OK);
  const CWorldData& data = Data();
  EXPECT_EQ(data.fog.setting, 0);
  EXPECT_EQ(data.fog.flag, 0);
  // The store has no key for table fog, so its default of 1 stays although fog itself is off.
  EXPECT_EQ(data.fog.tableFog, 1);
  // Components are not masked: an out-of-range one runs into its neighbour.
  EXPECT_EQ(data.fog.color, ((255u * 256u + 300u) * 256u + 221u) * 256u + 238u);
  EXPECT_EQ(data.light2.enableSetting, 0);
  EXPECT_EQ(data.light2.enableFlag, 0);
  EXPECT_EQ(data.light2.positionX, 1.5f);
  EXPECT_EQ(data.light1.enableFlag, 1);
  EXPECT_EQ(data.specularFlag, 0);
  EXPECT_EQ(data.fieldOfView, 60.0f);
  EXPECT_EQ(data.gammaRed, -3);
  // The gamma ramp goes to the device before the view is set up.
  const Calls calls = test::TakeCalls();
  const auto gamma = std::find(calls.begin(), calls.end(), "Viewport.ApplyGamma");
  ASSERT_NE(gamma, calls.end());
  EXPECT_LT(gamma, std::find(calls.begin(), calls.end(), "Viewport.ResetView"));
}

TEST_F(WorldTest, LoadScalesTheRealSizeByTheFactorsAndSaturatesIt) {
  RegisterRenderer(false);
  Data().factorX = 0.78125f;
  Data().factorY = 100.0f;  // 768 x 100 does not fit 16 bits
  ASSERT_EQ(Load(), RESULT_OK);
  EXPECT_EQ(Data().virtualWidth, 1024);
  // 1024 * 0.78125 is 800, which fits. Only the height below has to be cut to the largest 16-bit
  // value.
  EXPECT_EQ(Data().realWidth, 800);
  EXPECT_EQ(Data().realHeight, 65535);
  // The viewport is given the height before the cut: 76800, not the stored 65535.
  EXPECT_EQ(test::CountCalls("Viewport.SetViewport(0,0,800,76800)"), 1u);
}

TEST_F(WorldTest, ResizeAndFrameBeforeLoadLeaveTheWorldAlone) {
  EXPECT_EQ(world.Frame(), RESULT_OK);
  EXPECT_EQ(Data().inFrame, 0);
  // Before a load the new size is only stored. The factors stay at 1, and no viewport call is made
  // although apply asks for one.
  EXPECT_EQ(world.Resize(800, 600, 1), RESULT_OK);
  EXPECT_EQ(Data().factorX, 1.0f);
  EXPECT_EQ(Data().factorY, 1.0f);
  EXPECT_EQ(Data().realWidth, 800);
  EXPECT_EQ(Data().realHeight, 600);
  // The state tells the two cases apart: 0 in a fresh record, 2 after a resize without a load, 1
  // once loaded. A resize of a loaded world leaves it at 1.
  EXPECT_EQ(Data().renderState, 2);
  EXPECT_EQ(world.Frame(), RESULT_OK);
  EXPECT_TRUE(test::TakeCalls().empty());
}

TEST_F(WorldTest, ResizeAfterLoadSetsFactorsAndTheViewportOnlyWhenAsked) {
  LoadWorld();
  EXPECT_EQ(world.Resize(800, 600, 0x100), RESULT_OK);  // only the low byte of apply counts
  // The factors are set even though the viewport is left alone: 800 / 1024 and 600 / 768 are both
  // 0.78125.
  EXPECT_EQ(Data().factorX, 0.78125f);
  EXPECT_EQ(Data().factorY, 0.78125f);
  EXPECT_TRUE(test::TakeCalls().empty());
  EXPECT_EQ(world.Resize(512, 384, 1), RESULT_OK);
  // The factor is measured against the virtual size again, 512 / 1024, not against the 800 of the
  // resize before.
  EXPECT_EQ(Data().factorX, 0.5f);
  EXPECT_EQ(test::TakeCalls(), Calls{"Viewport.SetViewport(0,0,512,384)"});
  EXPECT_EQ(Data().renderState, 1);
}

// One frame of the sequence. The script settings and the clock step go in; the result, the calls
// and whether the frame got as far as clearing its input are expected back.
struct FrameStep {
  const char* name;
  bool minimised;
  TResult beginScene;
  TResult update;
  int64_t counts;  // clock advance before the frame
  TResult result;
  Calls calls;
  bool inputCleared;
};

TEST_F(WorldTest, FrameSequenceStepsTheTimerDrawsAndClearsOnlyTheFramesInput) {
  LoadWorld();
  const uint8_t a = 75;       // key index of 'A'
  const uint8_t space = 20;   // key index of the space bar
  // This key-down is sent once, before the first frame, and no key-up follows, so keyDown must
  // stay set through all steps while keyPressed is seen by the first frame alone.
  Send(platform::WM_KEYDOWN, 'A');  // held through the whole sequence
  const Calls drawn = {"World.Update", "Viewport.UpdateView", "Renderer.BeginScene", "World.Render",
                       "Renderer.EndScene"};
  // A minimised world and a failed update both return before the input is cleared, so that input
  // waits for a later frame. A failed BeginScene skips the drawing and EndScene, yet the frame
  // clears its input and still returns RESULT_OK.
  const FrameStep steps[] = {
      {"normal", false, RESULT_OK, RESULT_OK, 100, RESULT_OK, drawn, true},
      {"minimised", true, RESULT_OK, RESULT_OK, 200, RESULT_OK, {}, false},
      {"begin fails", false, RESULT_FAILED, RESULT_OK, 50, RESULT_OK,
       {"World.Update", "Viewport.UpdateView", "Renderer.BeginScene"}, true},
      {"update fails", false, RESULT_OK, RESULT_FAILED, 300, RESULT_FAILED, {"World.Update"}, false},
      {"normal again", false, RESULT_OK, RESULT_OK, 100, RESULT_OK, drawn, true},
  };
  for (const FrameStep& step : steps) {
    SCOPED_TRACE(step.name);
    // Each step gets fresh input: a key pressed and released, a character and a button. A flag
    // left from an uncleared step therefore cannot be mistaken for a missing one.
    Send(platform::WM_KEYDOWN, platform::VK_SPACE);
    Send(platform::WM_KEYUP, platform::VK_SPACE);
    Send(platform::WM_CHAR, 'x');
    Send(platform::WM_RBUTTONDOWN, 0);
    // The button press above may have recorded a capture call, which does not belong to the frame.
    test::TakeCalls();
    Data().minimised = step.minimised ? 1 : 0;
    test::Script().beginScene = step.beginScene;
    test::Script().worldUpdate = step.update;
    clock.counter += step.counts;

    EXPECT_EQ(world.Frame(), step.result);
    EXPECT_EQ(test::TakeCalls(), step.calls);
    // One hundred counts are one unit, so 50 counts give 0.5 and 300 give 3. The timer steps in
    // the minimised and failed frames too; otherwise the next frame would get their time on top of
    // its own.
    EXPECT_DOUBLE_EQ(Data().timeFactor, static_cast<double>(step.counts) / 100.0);
    EXPECT_EQ(Data().inFrame, 0);
    // Held keys and buttons stay whatever the frame did.
    EXPECT_EQ(Data().keyDown[a], 1);
    EXPECT_EQ(Data().mouseDown[kMouseRight], 1);
    const uint8_t kept = step.inputCleared ? 0 : 1;
    EXPECT_EQ(Data().keyPressed[space], kept);
    EXPECT_EQ(Data().keyReleased[space], kept);
    EXPECT_EQ(Data().keyPressed[a], 0);  // only its first frame saw its key-down
    EXPECT_EQ(Data().mousePressed[kMouseRight], kept);
    EXPECT_EQ(Data().charCode, step.inputCleared ? 0 : u'x');
    if (step.inputCleared) {
      EXPECT_EQ(Data().pressedCount, 0);
      EXPECT_EQ(Data().releasedCount, 0);
    }
  }
}

// One message, the capture calls it must cause and a check of the record afterwards.
struct MessageStep {
  const char* name;
  uint32_t message;
  platform::WPARAM wParam;
  platform::LPARAM lParam;
  Calls captureCalls;
  std::function<void(const CWorldData&)> expect;
};

// No frame runs between the steps, so nothing is cleared and each check sees what all the earlier
// messages left. That is why the counts grow, and why moving or removing a step changes what later
// ones expect.
TEST_F(WorldTest, MessageSequenceRecordsKeysMouseAndCapture) {
  LoadWorld();
  const uint8_t f5 = 6;
  const MessageStep steps[] = {
      {"key down", platform::WM_KEYDOWN, platform::VK_F1 + 4, 0, {},
       [&](const CWorldData& d) {
         EXPECT_EQ(d.keyDown[f5], 1);
         EXPECT_EQ(d.keyPressed[f5], 1);
         EXPECT_EQ(d.pressedCount, 1);
       }},
      {"repeated key down counts again", platform::WM_KEYDOWN, platform::VK_F1 + 4, 0, {},
       [&](const CWorldData& d) { EXPECT_EQ(d.pressedCount, 2); }},
      {"key up of a held key", platform::WM_KEYUP, platform::VK_F1 + 4, 0, {},
       [&](const CWorldData& d) {
         EXPECT_EQ(d.keyDown[f5], 0);
         EXPECT_EQ(d.keyReleased[f5], 1);
         EXPECT_EQ(d.releasedCount, 1);
       }},
      {"key up without key down", platform::WM_KEYUP, platform::VK_ESCAPE, 0, {},
       [&](const CWorldData& d) {
         // The flag is set only for a key that was down, while the count goes up with each key-up
         // message.
         EXPECT_EQ(d.keyReleased[1], 0);
         EXPECT_EQ(d.releasedCount, 2);
       }},
      {"alt has no entry: index 0", platform::WM_KEYDOWN, platform::VK_MENU, 0, {},
       [&](const CWorldData& d) { EXPECT_EQ(d.keyDown[0], 1); }},
      {"a code above 255 is index 0 too", platform::WM_KEYUP, 0x141, 0, {},
       [&](const CWorldData& d) {
         EXPECT_EQ(d.keyDown[0], 0);
         // The release is recorded because the Alt step before had set index 0 as down; the codes
         // without an entry share that index.
         EXPECT_EQ(d.keyReleased[0], 1);
         EXPECT_EQ(d.keyDown[75 + 0], 0);  // 0x141 & 0xFF would have been 'A'
       }},
      {"character", platform::WM_CHAR, 0x100E9, 0, {}, [&](const CWorldData& d) { EXPECT_EQ(d.charCode, 0x00E9); }},
      {"move", platform::WM_MOUSEMOVE, 0, MousePosition(640, 480), {},
       [&](const CWorldData& d) {
         EXPECT_EQ(d.mouseX, 640.0f);
         EXPECT_EQ(d.mouseY, 480.0f);
       }},
      {"left down captures", platform::WM_LBUTTONDOWN, 0, MousePosition(10, 20), {"SetCapture"},
       [&](const CWorldData& d) {
         EXPECT_EQ(d.mouseDown[kMouseLeft], 1);
         EXPECT_EQ(d.mousePressed[kMouseLeft], 1);
         EXPECT_EQ(d.pressX, 10.0f);
         EXPECT_EQ(d.pressY, 20.0f);
       }},
      {"right down captures, position kept", platform::WM_RBUTTONDOWN, 0, MousePosition(300, 300), {"SetCapture"},
       [&](const CWorldData& d) {
         EXPECT_EQ(d.mouseDown[kMouseRight], 1);
         // A left press moves the stored mouse position, a right press does not: it stays at 10
         // from the step before, not 300.
         EXPECT_EQ(d.mouseX, 10.0f);
       }},
      {"left up keeps the capture for the right button", platform::WM_LBUTTONUP, 0, 0, {},
       [&](const CWorldData& d) {
         // The left button is up, but no ReleaseCapture is expected yet, since the right one is
         // still held.
         EXPECT_EQ(d.mouseDown[kMouseLeft], 0);
         EXPECT_EQ(d.mouseReleased[kMouseLeft], 1);
       }},
      {"dragged left of and above the window", platform::WM_MOUSEMOVE, 0, MousePosition(-5, -300), {},
       [&](const CWorldData& d) {
         // The 16-bit halves are read as signed numbers. Taken as unsigned, -5 would arrive as
         // 65531.
         EXPECT_EQ(d.mouseX, -5.0f);
         EXPECT_EQ(d.mouseY, -300.0f);
       }},
      {"right up releases", platform::WM_RBUTTONUP, 0, 0, {"ReleaseCapture"},
       [&](const CWorldData& d) {
         EXPECT_EQ(d.mouseDown[kMouseRight], 0);
         EXPECT_EQ(d.mouseReleased[kMouseRight], 1);
       }},
      {"middle up without middle down", platform::WM_MBUTTONUP, 0, 0, {"ReleaseCapture"},
       [&](const CWorldData& d) { EXPECT_EQ(d.mouseReleased[kMouseMiddle], 0); }},
  };
  for (const MessageStep& step : steps) {
    SCOPED_TRACE(step.name);
    Send(step.message, step.wParam, step.lParam);
    EXPECT_EQ(test::TakeCalls(), step.captureCalls);
    step.expect(Data());
  }
  EXPECT_EQ(capture.GetCapture(), nullptr);
}

// An input module turns the world's own keyboard handling off.
class RecordingInput : public CInputEngine {
 public:
  using CInputEngine::CInputEngine;
  // Has the form a module entry needs for its create function; DestroyModule is its counterpart in
  // the entry below.
  static CRootObject* Create(CWorldData* world) { return new RecordingInput(world); }
};

TEST_F(WorldTest, AnInputModuleTakesTheKeyboardOver) {
  ASSERT_NE(test::RegisterRecordingRenderer(&Data().modules), nullptr);
  // The entry keeps the address of this descriptor, and the world is released in TearDown, after
  // this function has returned, so the descriptor has to be static.
  static constexpr ModuleDescriptor input = {0, u"IN", u"Input", 0x10000, 0};
  ModuleEntry* entry = RegisterModule(MODULE_INPUT, &Data().modules);
  ASSERT_NE(entry, nullptr);
  *entry = {&input, &RecordingInput::Create, &DestroyModule};
  ASSERT_EQ(ValidPlatform(test::kRecordingRendererId, 0, 0, 0, &Data().modules), RESULT_OK);
  ASSERT_EQ(Load(), RESULT_OK);
  ASSERT_NE(world.m_pInputEngine, nullptr);
  Send(platform::WM_KEYDOWN, 'A');
  // Without an input module the same message sets index 75 and raises the count; here the record
  // stays untouched.
  EXPECT_EQ(Data().keyDown[75], 0);
  EXPECT_EQ(Data().pressedCount, 0);
}

// A create function that fails the way one out of memory would.
CRootObject* CreateNothing(CWorldData*) { return nullptr; }

// The two results are separate because not every failure is noted in the record: some only come
// back from Load and leave lastResult at RESULT_OK. rendererMade also tells how many renderers
// Release has to delete.
struct LoadFailure {
  const char* name;
  std::function<void(CWorldData&, test::FakeClock&)> arrange;
  TResult result;
  TResult lastResult;
  bool rendererMade;
  const char16_t* lastError;
};

TEST_F(WorldTest, LoadFailureLadder) {
  const LoadFailure cases[] = {
      {"no renderer entry", [](CWorldData&, test::FakeClock&) {}, RESULT_MODULE_MISSING, RESULT_MODULE_MISSING, false,
       u"The main module is not correctly registered"},
      {"create returns null",
       [](CWorldData& d, test::FakeClock&) {
         // Registering gives back the entry, whose create function is replaced before
         // ValidPlatform selects the module. A null renderer counts as out of memory, whereas a
         // null audio module further down gives RESULT_FAILED.
         test::RegisterRecordingRenderer(&d.modules)->create = &CreateNothing;
         ValidPlatform(test::kRecordingRendererId, 0, 0, 0, &d.modules);
       },
       RESULT_OUT_OF_MEMORY, RESULT_OUT_OF_MEMORY, false, u""},
      {"renderer load fails",
       [](CWorldData& d, test::FakeClock&) {
         test::Script().rendererLoad = RESULT_FAILED;
         RegisterRecording(&d.modules, false);
       },
       RESULT_FAILED, RESULT_OK, true, u""},
      {"audio create fails",
       [](CWorldData& d, test::FakeClock&) {
         test::RegisterRecordingRenderer(&d.modules);
         test::RegisterRecordingAudio(&d.modules)->create = &CreateNothing;
         ValidPlatform(test::kRecordingRendererId, test::kRecordingAudioId, 0, 0, &d.modules);
       },
       RESULT_FAILED, RESULT_OK, true, u""},
      {"no counter for the timer", [](CWorldData& d, test::FakeClock& c) {
         c.hasCounter = false;
         RegisterRecording(&d.modules, false);
       },
       RESULT_FAILED, RESULT_OK, true, u""},
      {"math object out of memory",
       [](CWorldData& d, test::FakeClock&) {
         RegisterRecording(&d.modules, false);
         MemoryFailNthAllocation(2);  // the renderer, then the math object
       },
       RESULT_OUT_OF_MEMORY, RESULT_OUT_OF_MEMORY, true, u""},
      {"timer out of memory",
       [](CWorldData& d, test::FakeClock&) {
         // The modules are registered before the switch is set, because registering may allocate
         // too and would shift the count. The third allocation of Load is the timer, after the
         // renderer and the math object.
         RegisterRecording(&d.modules, false);
         MemoryFailNthAllocation(3);
       },
       RESULT_OUT_OF_MEMORY, RESULT_OUT_OF_MEMORY, true, u""},
      {"fog set-up fails",
       [](CWorldData& d, test::FakeClock&) {
         test::Script().fogingInit = RESULT_FAILED;
         RegisterRecording(&d.modules, false);
       },
       RESULT_FAILED, RESULT_OK, true, u""},
      {"audio load fails: the world goes on without sound",
       [](CWorldData& d, test::FakeClock&) {
         test::Script().audioLoad = RESULT_FAILED;
         RegisterRecording(&d.modules, true);
       },
       RESULT_OK, RESULT_OK, true, u"No audio device was found"},
  };
  for (const LoadFailure& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one script and one clock, so settings a row made must be undone before the
    // next.
    test::ResetScript();
    clock.hasCounter = true;
    // Each row gets a world of its own, made before arrange can set the allocation switch, so its
    // construction is not counted.
    auto* fresh = new test::TestWorld();
    CWorldData& data = *fresh->GetWorldData();
    c.arrange(data, clock);
    EXPECT_EQ(fresh->Load(TestWindow(), 640, 480, 32, 0, 0, 0, 1, u"", 0xFFFF, 0xFFFF), c.result);
    // Switched off at once, before the checks or the release allocate anything.
    MemoryFailNthAllocation(0);
    EXPECT_EQ(data.lastResult, c.lastResult);
    EXPECT_EQ(test::ToUtf8(data.lastError), test::ToUtf8(c.lastError));
    EXPECT_EQ(fresh->m_p3DEngine != nullptr, c.rendererMade);
    // No row ends with an audio engine: it was never made, or Load gave it up again.
    EXPECT_EQ(fresh->m_pAudioEngine, nullptr);
    EXPECT_EQ(data.audioDevice, nullptr);
    // The one row that succeeds is the failed audio load. Load itself must then have released and
    // deleted the module, once each, before Release is called.
    if (c.result == RESULT_OK) {
      EXPECT_EQ(test::CountCalls("Audio.Release"), 1u);
      EXPECT_EQ(test::CountCalls("Audio.Delete"), 1u);
    }
    // Whatever was made is left for Release.
    EXPECT_EQ(fresh->Release(), RESULT_OK);
    // The renderer is deleted by Release and not by the failing Load; where none was made, no
    // deletion may be recorded.
    EXPECT_EQ(test::CountCalls("Renderer.Delete"), c.rendererMade ? 1u : 0u);
    EXPECT_EQ(fresh->m_p3DEngine, nullptr);
    EXPECT_EQ(data.math, nullptr);
    EXPECT_EQ(data.timerFactor, nullptr);
    delete fresh;
  }
}

TEST_F(WorldTest, RecordAllocationFailureMakesEveryOperationHarmless) {
  MemoryFailNthAllocation(2);  // the world itself, then its record
  auto* fresh = new test::TestWorld();
  MemoryFailNthAllocation(0);
  ASSERT_NE(fresh, nullptr);
  // The world object exists but its record does not, so each operation has to check for that.
  // Those with work to do report the missing memory, while Frame and Release have nothing to act
  // on and return RESULT_OK.
  EXPECT_EQ(fresh->GetWorldData(), nullptr);
  EXPECT_EQ(fresh->Load(TestWindow(), 640, 480, 32, 0, 0, 0, 1, u"", 0xFFFF, 0xFFFF), RESULT_OUT_OF_MEMORY);
  EXPECT_EQ(fresh->Frame(), RESULT_OK);
  EXPECT_EQ(fresh->Resize(1, 1, 1), RESULT_OUT_OF_MEMORY);
  EXPECT_EQ(fresh->Release(), RESULT_OK);
  delete fresh;
}

TEST_F(WorldTest, SetParametersFailsTwiceOnAMissingArchiveAndOpensAPresentOne) {
  test::TempFolder folder;
  const std::u16string missing = test::ToUtf16(folder.File("missing.pak"));
  // The second attempt has to fail like the first, so a failed opening must not leave the archive
  // looking open.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(world.SetParameters(nullptr, nullptr, nullptr, missing.c_str(), 0, &FindPackerEntry, u"log.txt"),
              RESULT_ARCHIVE_MISSING);
    EXPECT_EQ(Data().lastResult, RESULT_ARCHIVE_MISSING);
    EXPECT_EQ(test::ToUtf8(Data().lastError), "Missing file: " + folder.File("missing.pak"));
  }
  // The log path was taken over although both calls failed.
  EXPECT_EQ(test::ToUtf8(Data().logPath), "log.txt");
  // Without a lookup function the archive is not opened, so its absence is no error.
  EXPECT_EQ(world.SetParameters(nullptr, nullptr, nullptr, missing.c_str(), 0, nullptr, nullptr), RESULT_OK);

  // An empty file is enough, even with a start offset of 12 beyond its end: the call opens the
  // archive and notes the offset without reading entries.
  test::WriteFileBytes(folder.File("main.pak"), "");
  const std::u16string present = test::ToUtf16(folder.File("main.pak"));
  EXPECT_EQ(world.SetParameters(nullptr, nullptr, nullptr, present.c_str(), 12, &FindPackerEntry, nullptr),
            RESULT_OK);
  EXPECT_NE(Data().mainArchive.file, nullptr);
  EXPECT_EQ(Data().mainArchive.startOffset, 12);
  EXPECT_EQ(Data().archiveLookup, &FindPackerEntry);
  // Released here and not left to TearDown, because the temporary folder goes away at the end of
  // this function and the open archive lies in it.
  world.Release();
  EXPECT_EQ(Data().mainArchive.file, nullptr);
  EXPECT_EQ(Data().mainArchive.index, nullptr);
}

// A world loads through the registry, steps frames, makes resources, and leaves nothing behind.
TEST_F(WorldTest, LoadFramesAndReleaseLeaveEveryRendererListEmpty) {
  LoadWorld();
  C3DEngine* renderer = world.m_p3DEngine;
  C3DTexture* texture = renderer->GetTextureFromFile(kTextureShareable, 7, u"data\\wood.png");
  ASSERT_NE(texture, nullptr);
  // The second request names another folder but the same file name and number, and gets the
  // texture already loaded. The release list below accordingly has one texture, not two.
  EXPECT_EQ(renderer->GetTextureFromFile(kTextureShareable, 7, u"other\\wood.png"), texture);
  // The resources from here on are not deleted by the test; finding and freeing them is the
  // renderer's task at release.
  ASSERT_NE(renderer->CreateObject(0, 0), nullptr);
  ASSERT_NE(renderer->CreateObjectIndex(0, kIndexSize16), nullptr);
  ASSERT_NE(renderer->CreateShader(1, 0), nullptr);
  ASSERT_NE(renderer->CreateStencilShadow(4, 0x80000000u), nullptr);
  C3DContainer* root = renderer->CreateContainer(1, 1);
  ASSERT_NE(root, nullptr);
  // The child hangs below the root and is also known to the renderer, so the release has to free
  // both, each once.
  ASSERT_EQ(root->AddChild(renderer->CreateContainerObject(2, 0), 1), RESULT_OK);
  ASSERT_NE(renderer->CreateContainerText(3, 0), nullptr);
  C3DVideo* video = renderer->CreateVideo(0, 0);
  ASSERT_NE(video, nullptr);

  for (int frame = 0; frame < 3; ++frame) {
    clock.counter += 100;
    ASSERT_EQ(world.Frame(), RESULT_OK);
    EXPECT_DOUBLE_EQ(Data().timeFactor, 1.0);
  }
  EXPECT_EQ(test::CountCalls("World.Render"), 3u);
  EXPECT_EQ(renderer->DeleteVideo(video), RESULT_OK);  // videos belong to their owners
  // Drops the calls of the set-up, the frames and the video, so the list compared later holds the
  // release alone.
  test::TakeCalls();

  ASSERT_EQ(world.Release(), RESULT_OK);
  const test::RecordingScript& script = test::Script();
  // Must hold before the counts mean anything: if the check had not run, zeros would prove
  // nothing.
  ASSERT_TRUE(script.leakChecked);
  for (size_t list = 0; list < test::RecordingScript::kListCount; ++list) {
    EXPECT_EQ(script.listedAtLeakCheck[list], 0u) << "list " << list;
  }
  const Calls calls = test::TakeCalls();
  // The order is fixed: the viewport goes first, then the resources by kind, then the renderer
  // that owned them, and the audio module last. Containers leave no calls of their own here and
  // are covered by the list counts above.
  const Calls released = {"Renderer.Release", "Viewport.Release", "Viewport.Delete", "Object.Release",
                          "Object.Delete",    "Index.Release",    "Index.Delete",    "Texture.Release",
                          "Texture.Delete",   "Shader.Release",   "Shader.Delete",   "Shadow.Release",
                          "Shadow.Delete",    "Renderer.Delete",  "Audio.Release",   "Audio.Delete"};
  EXPECT_EQ(calls, released);
  EXPECT_EQ(world.m_p3DEngine, nullptr);
  EXPECT_EQ(world.m_pAudioEngine, nullptr);
  EXPECT_EQ(Data().math, nullptr);
  EXPECT_EQ(Data().timerFactor, nullptr);
  EXPECT_EQ(Data().rendererDevice, nullptr);
  // The registry is emptied along with the world, so no row of module entries stays allocated.
  for (ModuleEntry** row : Data().modules.rows) EXPECT_EQ(row, nullptr);
  // A second release finds nothing left to do.
  EXPECT_EQ(world.Release(), RESULT_OK);
  EXPECT_TRUE(test::TakeCalls().empty());
}

}  // namespace
