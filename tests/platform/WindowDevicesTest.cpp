// Mouse capture, the cursor, device contexts, the gamma ramp and message boxes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "WindowHarness.h"
#include "platform/window/Capture.h"
#include "platform/window/Cursor.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "support/ScopedVariable.h"

namespace {

using namespace platform;

constexpr uint32_t kFixedStyle = 0x06CA0000;

SDL_Window* Sdl(HWND window) { return backend::SdlWindowOf(window); }

class WindowDevicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so the tests may use window_ without
    // checking it.
    window_ = harness_.Create(kFixedStyle, 320, 240, 100, 80);
    ASSERT_NE(window_, nullptr);
  }

  test::WindowHarness harness_;
  // Only a handle: harness_ keeps its own list of the windows it made and destroys them.
  HWND window_ = nullptr;
};

TEST_F(WindowDevicesTest, CaptureIsTheMouseGrabOfTheFocusedWindowAndEndsWithIt) {
  HWND other = harness_.Create(kFixedStyle, 100, 100, 500, 80);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(GetFocus(), other) << "the display gave the new window the focus";
  // SetCapture answers with the previous holder, which is null because nothing held the mouse
  // before.
  EXPECT_EQ(SetCapture(other), nullptr);
  EXPECT_EQ(GetCapture(), other);
  EXPECT_NE(SDL_GetWindowFlags(Sdl(other)) & SDL_WINDOW_MOUSE_CAPTURE, 0u);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(SDL_GetWindowFlags(Sdl(other)) & SDL_WINDOW_MOUSE_CAPTURE, 0u);
  // The capture is already gone, so a second release has nothing to give up and reports false.
  EXPECT_FALSE(ReleaseCapture());

  SetCapture(other);
  ASSERT_TRUE(DestroyWindow(other));
  EXPECT_EQ(GetCapture(), nullptr) << "a destroyed window gives the capture up";
}

TEST_F(WindowDevicesTest, CursorShowsWhileItsCountIsNotNegativeAndClipsToARectangle) {
  // The count starts at 0. Hiding takes it to -1 and turns the SDL cursor off; showing takes it
  // back to 0, which already counts as visible.
  EXPECT_EQ(ShowCursor(false), -1);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  EXPECT_EQ(ShowCursor(true), 0);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  EXPECT_EQ(ShowCursor(true), 1);
  // Brings the count back to 0, where the test found it.
  EXPECT_EQ(ShowCursor(false), 0);

  RECT outer{};
  ASSERT_TRUE(GetWindowRect(window_, &outer));
  ASSERT_TRUE(ClipCursor(&outer));
  // ClipCursor takes screen coordinates, while SDL keeps the rectangle relative to the client
  // area. The outer rectangle includes the frame, so it has to be cut down to the 320 x 240 client
  // area at (0, 0).
  const SDL_Rect* area = SDL_GetWindowMouseRect(Sdl(window_));
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->x, 0);
  EXPECT_EQ(area->y, 0);
  EXPECT_EQ(area->w, 320) << "the part of the rectangle over the client area";
  EXPECT_EQ(area->h, 240);
  const RECT part{outer.left + 50, outer.top + 60, outer.left + 150, outer.top + 90};
  ASSERT_TRUE(ClipCursor(&part));
  area = SDL_GetWindowMouseRect(Sdl(window_));
  ASSERT_NE(area, nullptr);
  // Adjusting an empty rectangle leaves just the frame's offsets, with left and top zero or
  // negative. With a border of 3, a point 50 from the outer left edge is at 50 - 3 = 47 in the
  // client area.
  RECT frame{0, 0, 0, 0};
  AdjustWindowRect(&frame, kFixedStyle, false);
  EXPECT_EQ(area->x, 50 + frame.left);
  EXPECT_EQ(area->y, 60 + frame.top);
  EXPECT_EQ(area->w, 100);
  EXPECT_EQ(area->h, 30);

  // Left equals right, so the rectangle has no width and is refused.
  const RECT empty{10, 10, 10, 20};
  EXPECT_FALSE(ClipCursor(&empty));
  // Null lifts the clipping, and SDL then has no rectangle to return.
  ASSERT_TRUE(ClipCursor(nullptr));
  EXPECT_EQ(SDL_GetWindowMouseRect(Sdl(window_)), nullptr);
}

TEST_F(WindowDevicesTest, EachWindowHasItsOwnDeviceContextAndTheScreenOneMore) {
  HDC context = GetDC(window_);
  ASSERT_NE(context, nullptr);
  // Asking again gives the same handle, not a fresh one for each call.
  EXPECT_EQ(GetDC(window_), context);
  EXPECT_EQ(backend::WindowOfContext(context), window_);
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_NE(screen, context);
  EXPECT_EQ(backend::WindowOfContext(screen), nullptr);
  EXPECT_EQ(ReleaseDC(window_, context), 1);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  // Answers are 1 for a window with its own context and for null with the screen's; this
  // mismatched pair and the null context below give 0.
  EXPECT_EQ(ReleaseDC(nullptr, context), 0);
  EXPECT_EQ(ReleaseDC(window_, nullptr), 0);

  HWND other = harness_.Create(kFixedStyle, 50, 50, 500, 80);
  ASSERT_NE(other, nullptr);
  // Taken while the window lives, so that the stale handle can be tried after the window is
  // destroyed.
  HDC otherContext = GetDC(other);
  ASSERT_TRUE(DestroyWindow(other));
  EXPECT_EQ(GetDC(other), nullptr);
  EXPECT_EQ(ReleaseDC(other, otherContext), 0);
  EXPECT_EQ(backend::WindowOfContext(otherContext), nullptr);
}

TEST_F(WindowDevicesTest, GammaRampsGoToTheDisplayAndAnswerNonZero) {
  // Three runs of 256 entries, starting at 0, 256 and 512. The largest value, 255 * 255 = 65025,
  // still fits 16 bits.
  std::vector<uint16_t> ramp(3 * 256);
  for (int i = 0; i < 256; ++i) {
    ramp[i] = static_cast<uint16_t>(i * 128);        // red at half
    ramp[256 + i] = static_cast<uint16_t>(i * 255);  // green as it is
    ramp[512 + i] = static_cast<uint16_t>(i * 200);
  }
  ASSERT_NE(SetDeviceGammaRamp(GetDC(window_), ramp.data()), 0);
  // Filled with 1 because ramp[0] is 0: a call that reports success but writes nothing cannot pass
  // the comparison.
  std::vector<uint16_t> read(3 * 256, 1);
  ASSERT_NE(GetDeviceGammaRamp(GetDC(nullptr), read.data()), 0) << "the screen's context reaches it too";
  EXPECT_EQ(read, ramp);
  // A missing buffer or a missing context answers 0, the failure value.
  EXPECT_EQ(GetDeviceGammaRamp(GetDC(window_), nullptr), 0);
  EXPECT_EQ(SetDeviceGammaRamp(nullptr, ramp.data()), 0);
}

TEST_F(WindowDevicesTest, MessageBoxesOfUnattendedRunsGoToTheErrorStreamAndReturnAtOnce) {
  {
    test::ScopedVariable ci("CI", "1");
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxW(window_, u"The Data path is unreachable.", u"Warning (v2,539)", MB_ICONWARNING | MB_OK),
              IDOK);
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("Warning (v2,539)"), std::string::npos);
    EXPECT_NE(shown.find("The Data path is unreachable."), std::string::npos);
  }
  {
    // CI is overridden too, so that a value set on the machine running the tests does not decide
    // the outcome; this case is about having no display to show a box on.
    test::ScopedVariable ci("CI", nullptr);
    test::ScopedVariable display("DISPLAY", nullptr);
    test::ScopedVariable wayland("WAYLAND_DISPLAY", nullptr);
    testing::internal::CaptureStderr();
    // Owner and text are both null here; the title must still reach the error stream.
    EXPECT_EQ(MessageBoxW(nullptr, nullptr, u"Error (v2,539)", MB_ICONERROR | MB_SETFOREGROUND), IDOK);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Error (v2,539)"), std::string::npos);
  }
}

}  // namespace
