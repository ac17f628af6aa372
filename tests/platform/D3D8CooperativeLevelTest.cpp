/*
 * Drives a device through loss and recovery by scripting when its window is away. ScriptedWindow
 * answers the device's questions from the time slept on a fake clock, so waiting in a test is what
 * brings the window back and no real time passes. The last test scripts the back end's answers
 * instead and leaves the window alone. Each recovery follows the same order: poll until the device
 * can be reset, then Reset, then present again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "D3D8TestDevice.h"
#include "platform/clock/Clock.h"
#include "platform/d3d8/WindowState.h"
#include "support/FakeClock.h"

namespace {

using namespace platform::d3d8;

// A window that is away (inactive or minimised) until the fake clock has slept `backAfter` ms.
class ScriptedWindow final : public WindowState {
 public:
  // Registers itself as the window state for as long as it lives; the destructor takes it out
  // again, so nothing points at a dead object.
  explicit ScriptedWindow(const test::FakeClock& clock) : clock_(clock) { SetWindowState(this); }
  ~ScriptedWindow() override { SetWindowState(nullptr); }

  bool IsActive(WindowHandle window) override {
    EXPECT_EQ(test::kWindow, window);
    return !away || clock_.slept >= backAfter;
  }
  bool IsMinimised(WindowHandle) override { return minimised && clock_.slept < backAfter; }

  // The time is a point on the fake clock, not a duration, so callers add clock.slept. Only one of
  // the two flags is set, which tests inactive and minimised as separate causes.
  void LeaveUntil(uint64_t milliseconds, bool minimise) {
    away = !minimise;
    minimised = minimise;
    backAfter = milliseconds;
  }

  bool away = false;
  bool minimised = false;
  uint64_t backAfter = 0;

 private:
  const test::FakeClock& clock_;
};

class CooperativeLevelTest : public test::D3D8Test {
 protected:
  // The renderer's wait: try again every 100 ms while the device stays lost.
  HRESULT WaitWhileLost() {
    HRESULT result;
    // The cap of 100 tries ends the loop if the device never recovers. For an absence of 300 ms,
    // the polls at 0, 100 and 200 find it lost and the one at 300 ends the wait.
    for (int frame = 0; frame < 100 && (result = device->TestCooperativeLevel()) == D3DERR_DEVICELOST; ++frame) {
      platform::Sleep(100);
    }
    return result;
  }

  // Declared before the window, which keeps a reference to it and is destroyed first.
  test::FakeClock clock;
  ScriptedWindow window{clock};
};

TEST_F(CooperativeLevelTest, FullScreenDeviceIsLostWhileAwayAndResetsToDefaults) {
  const D3DPRESENT_PARAMETERS parameters = test::FullScreenParameters();
  CreateDevice(parameters);
  IDirect3DVertexBuffer8* buffer = nullptr;
  ASSERT_EQ(D3D_OK, device->CreateVertexBuffer(16, 0, 0x42, D3DPOOL_SYSTEMMEM, &buffer));
  uint8_t* data = nullptr;
  ASSERT_EQ(D3D_OK, buffer->Lock(0, 0, &data, 0));
  // A marker in the last byte shows later whether the contents survived the resets.
  data[15] = 0x77;
  ASSERT_EQ(D3D_OK, buffer->Unlock());
  uint32_t block = 0;
  ASSERT_EQ(D3D_OK, device->BeginStateBlock());
  // This goes into the block only, while the ZFUNC set after EndStateBlock changes the device, so
  // the checks at the end can tell the two apart.
  ASSERT_EQ(D3D_OK, device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE));
  ASSERT_EQ(D3D_OK, device->EndStateBlock(&block));
  ASSERT_EQ(D3D_OK, device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS));
  EXPECT_EQ(D3D_OK, device->TestCooperativeLevel());

  for (bool minimise : {false, true}) {
    window.LeaveUntil(clock.slept + 300, minimise);
    EXPECT_EQ(D3DERR_DEVICELOST, device->TestCooperativeLevel());
    // Scenes still succeed on a lost device; the loss is reported by Present, Reset and the poll.
    ASSERT_EQ(D3D_OK, device->BeginScene());
    ASSERT_EQ(D3D_OK, device->EndScene());
    EXPECT_EQ(D3DERR_DEVICELOST, device->Present(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(D3DERR_DEVICELOST, device->Reset(&parameters));

    const uint64_t before = clock.slept;
    EXPECT_EQ(D3DERR_DEVICENOTRESET, WaitWhileLost());
    EXPECT_EQ(300u, clock.slept - before);  // the back-off ran on the replaceable clock
    // The window's return is not enough: Present goes on failing until a Reset succeeds.
    EXPECT_EQ(D3DERR_DEVICELOST, device->Present(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(D3DERR_DEVICENOTRESET, device->TestCooperativeLevel());

    IDirect3DSurface8* target = nullptr;
    ASSERT_EQ(D3D_OK, device->GetRenderTarget(&target));
    EXPECT_EQ(D3DERR_INVALIDCALL, device->Reset(&parameters));  // the back buffer is still held
    target->Release();
    ASSERT_EQ(D3D_OK, device->Reset(&parameters));
    EXPECT_EQ(D3D_OK, device->TestCooperativeLevel());
    EXPECT_EQ(D3D_OK, device->Present(nullptr, nullptr, nullptr, nullptr));
  }

  // States start again from their defaults; resources and state blocks survive.
  EXPECT_EQ(D3DCMP_LESSEQUAL, device->State().renderStates[D3DRS_ZFUNC]);
  EXPECT_EQ(0x77, buffer->Storage().Data()[15]);
  EXPECT_EQ(D3D_OK, device->ApplyStateBlock(block));
  EXPECT_EQ(D3DCULL_NONE, device->State().renderStates[D3DRS_CULLMODE]);
  EXPECT_EQ(0u, buffer->Release());
  EXPECT_THAT(Flags(), ::testing::ElementsAre("refused: Reset()", "refused: Reset()"));  // the held back buffer
}

TEST_F(CooperativeLevelTest, WindowedDeviceKeepsDrawingWhileAway) {
  CreateDevice();
  // The clock does not move in this test, so the window stays minimised for both calls.
  window.LeaveUntil(1000, true);
  EXPECT_EQ(D3D_OK, device->TestCooperativeLevel());
  EXPECT_EQ(D3D_OK, device->Present(nullptr, nullptr, nullptr, nullptr));
}

TEST_F(CooperativeLevelTest, ScriptedAnswersDriveTheModeChangeRetry) {
  CreateDevice();
  // The renderer's mode change: a failing Reset, then polling until the device can be reset.
  backend.Script(CallKind::Reset, D3DERR_INVALIDCALL);
  // Scripted answers are used up in order: two polls report a lost device and the third one that
  // is ready for Reset.
  backend.Script(CallKind::TestCooperativeLevel, D3DERR_DEVICELOST, 2);
  backend.Script(CallKind::TestCooperativeLevel, D3DERR_DEVICENOTRESET);
  const D3DPRESENT_PARAMETERS parameters = test::WindowedParameters(32, 16);
  EXPECT_EQ(D3DERR_INVALIDCALL, device->Reset(&parameters));
  EXPECT_EQ(64u, device->PresentParameters().BackBufferWidth);  // a failed Reset changes nothing
  int polls = 0;
  // The third poll ends the loop before its sleep and increment, leaving two polls counted and 2 *
  // 100 ms slept.
  for (; polls < 10 && device->TestCooperativeLevel() != D3DERR_DEVICENOTRESET; ++polls) platform::Sleep(100);
  EXPECT_EQ(2, polls);
  EXPECT_EQ(200u, clock.slept);
  EXPECT_EQ(D3D_OK, device->Reset(&parameters));
  EXPECT_EQ(32u, device->PresentParameters().BackBufferWidth);
  // The viewport follows the new back buffer size without a SetViewport call.
  EXPECT_EQ(32u, device->State().viewport.Width);
  EXPECT_EQ(D3D_OK, device->TestCooperativeLevel());  // the script is used up
  EXPECT_THAT(Flags(), ::testing::ElementsAre());      // scripted failures are not faults
}

}  // namespace
