// The three window styles, window rectangles and placement, showing and minimising, titles, the
// screen size and display-mode changes.
#include <gtest/gtest.h>

#include "WindowHarness.h"
#include "platform/window/Display.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "support/XvfbDisplay.h"

namespace {

using namespace platform;

constexpr uint32_t kFullScreenStyle = 0x96080000;
constexpr uint32_t kResizableStyle = 0x06CF0000;
constexpr uint32_t kFixedStyle = 0x06CA0000;

// Reads the flags from SDL itself, so a check sees the real state of the window behind the handle
// and not only what the platform calls report.
uint32_t SdlFlags(HWND window) { return SDL_GetWindowFlags(backend::SdlWindowOf(window)); }

class WindowPlacementTest : public ::testing::Test {
 protected:
  test::WindowHarness harness_;
};

TEST_F(WindowPlacementTest, EachStyleMakesItsKindOfWindowWithTheClientAreaAsked) {
  struct Row {
    uint32_t style;
    bool decorated;
    bool resizable;
  } rows[] = {{kFullScreenStyle, false, false}, {kResizableStyle, true, true}, {kFixedStyle, true, false}};
  for (const Row& row : rows) {
    // The rows share their checks, so the trace adds the style value to a failure to show which
    // row it came from.
    SCOPED_TRACE(row.style);
    // This goes in as a client area at the origin and comes back as the outer edges relative to
    // that origin. The same offsets are used further down to predict GetWindowRect.
    RECT rect{0, 0, 640, 480};
    ASSERT_TRUE(AdjustWindowRect(&rect, row.style, false));
    if (!row.decorated) {
      EXPECT_EQ(rect.left, 0);
      EXPECT_EQ(rect.top, 0);
      EXPECT_EQ(rect.right, 640);
      EXPECT_EQ(rect.bottom, 480);
    } else {
      // A frame on every side and a title bar on top.
      EXPECT_LT(rect.left, 0);
      // The frame must be equally thick on the left, right and bottom: if left is -4, right must
      // be 644, bottom 484, and top less than -4 because the title bar comes on top of the frame.
      EXPECT_EQ(rect.right - 640, -rect.left);
      EXPECT_EQ(rect.bottom - 480, -rect.left);
      EXPECT_LT(rect.top, rect.left);
    }
    HWND window = harness_.Create(row.style, 640, 480, 200, 150);
    ASSERT_NE(window, nullptr);
    const uint32_t flags = SdlFlags(window);
    EXPECT_EQ((flags & SDL_WINDOW_BORDERLESS) == 0, row.decorated);
    EXPECT_EQ((flags & SDL_WINDOW_RESIZABLE) != 0, row.resizable);
    EXPECT_NE(flags & SDL_WINDOW_OPENGL, 0u);

    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    // Client coordinates start at zero wherever the window stands, so right and bottom are simply
    // its width and height.
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    RECT outer{};
    ASSERT_TRUE(GetWindowRect(window, &outer));
    // The harness position is that of the client area's corner, not the frame's: with a left
    // offset of -4 the outer edge lies at 196.
    EXPECT_EQ(outer.left, 200 + rect.left);
    EXPECT_EQ(outer.top, 150 + rect.top);
    EXPECT_EQ(outer.right, 200 + rect.right);
    EXPECT_EQ(outer.bottom, 150 + rect.bottom);
    ASSERT_TRUE(DestroyWindow(window));
  }
  EXPECT_FALSE(AdjustWindowRect(nullptr, kFixedStyle, false));
}

TEST_F(WindowPlacementTest, MovingAndSizingKeepWhatTheFlagsSayToKeep) {
  HWND window = harness_.Create(kFixedStyle, 300, 200, 100, 100);
  ASSERT_NE(window, nullptr);
  RECT start{};
  ASSERT_TRUE(GetWindowRect(window, &start));
  // The outer size depends on the frame's thickness, so it is measured here instead of being
  // written as a number.
  const int32_t width = start.right - start.left;
  const int32_t height = start.bottom - start.top;

  // SWP_NOSIZE makes the two zero sizes meaningless; without it they would be taken as the new
  // size.
  ASSERT_TRUE(SetWindowPos(window, HWND_NOTOPMOST, 40, 30, 0, 0, SWP_NOSIZE));
  RECT moved{};
  ASSERT_TRUE(GetWindowRect(window, &moved));
  EXPECT_EQ(moved.left, 40);
  EXPECT_EQ(moved.top, 30);
  EXPECT_EQ(moved.right - moved.left, width);
  EXPECT_EQ(moved.bottom - moved.top, height);

  // Here the zero position is the ignored part. The size is an outer one, and since the frame
  // keeps its thickness, adding 60 and 40 takes the client area from 300 by 200 to 360 by 240.
  ASSERT_TRUE(SetWindowPos(window, nullptr, 0, 0, width + 60, height + 40, SWP_NOMOVE | SWP_NOZORDER));
  RECT sized{};
  ASSERT_TRUE(GetWindowRect(window, &sized));
  EXPECT_EQ(sized.left, 40);
  EXPECT_EQ(sized.top, 30);
  RECT client{};
  ASSERT_TRUE(GetClientRect(window, &client));
  EXPECT_EQ(client.right, 360);
  EXPECT_EQ(client.bottom, 240);

  // Centred the way the managed world centres its window.
  const int32_t screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int32_t screenHeight = GetSystemMetrics(SM_CYSCREEN);
  ASSERT_GT(screenWidth, 0);
  ASSERT_GT(screenHeight, 0);
  // The exact size is known only on the private display; elsewhere a positive size is all that can
  // be expected.
  if (test::UsingPrivateDisplay()) {
    EXPECT_EQ(screenWidth, 1280);
    EXPECT_EQ(screenHeight, 1024);
  }
  const int32_t outerWidth = sized.right - sized.left;
  const int32_t outerHeight = sized.bottom - sized.top;
  // Centring needs the outer size: an outer width of 310 on a 1280 wide screen gives x = 485. The
  // division drops a half pixel, and the checks below repeat the same expression so that they
  // round alike.
  ASSERT_TRUE(SetWindowPos(window, HWND_NOTOPMOST, (screenWidth - outerWidth) / 2, (screenHeight - outerHeight) / 2, 0,
                           0, SWP_NOSIZE | SWP_SHOWWINDOW));
  RECT centred{};
  ASSERT_TRUE(GetWindowRect(window, &centred));
  EXPECT_EQ(centred.left, (screenWidth - outerWidth) / 2);
  EXPECT_EQ(centred.top, (screenHeight - outerHeight) / 2);
  EXPECT_EQ(GetSystemMetrics(2), 0);

  // With both position and size kept, the topmost state is the only thing this call asks to
  // change.
  ASSERT_TRUE(SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_NE(SdlFlags(window) & SDL_WINDOW_ALWAYS_ON_TOP, 0u);
  ASSERT_TRUE(DestroyWindow(window));
  // The handle value outlives its window, and calls that use it must then report failure.
  EXPECT_FALSE(SetWindowPos(window, nullptr, 0, 0, 0, 0, 0));
  EXPECT_FALSE(GetWindowRect(window, &centred));
}

TEST_F(WindowPlacementTest, ShowingHidingMinimisingAndTheTitle) {
  HWND window = harness_.Create(kFixedStyle, 200, 100);
  ASSERT_NE(window, nullptr);
  // ShowWindow returns whether the window was visible before the call, not whether the call
  // worked, so hiding a shown window gives true and showing a hidden one gives false.
  EXPECT_TRUE(ShowWindow(window, SW_HIDE)) << "it was visible";
  EXPECT_FALSE(ShowWindow(window, SW_SHOW)) << "it was hidden";
  EXPECT_TRUE(UpdateWindow(window));
  EXPECT_FALSE(IsIconic(window));
  ShowWindow(window, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(window));
  ShowWindow(window, SW_RESTORE);
  EXPECT_FALSE(IsIconic(window));
  EXPECT_NE(SdlFlags(window) & SDL_WINDOW_SHOWN, 0u);
  EXPECT_TRUE(SetForegroundWindow(window));

  ASSERT_TRUE(SetWindowTextW(window, u"Pelago - \u00C9t\u00E9"));
  // The title arrives as UTF-16 and SDL holds UTF-8, so each accented letter becomes two bytes.
  // The letter t can follow the escape directly because it is not a hexadecimal digit.
  EXPECT_STREQ(SDL_GetWindowTitle(backend::SdlWindowOf(window)), "Pelago - \xC3\x89t\xC3\xA9");
  EXPECT_FALSE(SetWindowTextW(window, nullptr));

  // Shown at once when the style says so.
  HWND visible = CreateWindowExW(0, test::WindowHarness::kClassName, u"", kFixedStyle | WS_VISIBLE, 0, 0, 80, 80,
                                 nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(visible, nullptr);
  EXPECT_NE(SdlFlags(visible) & SDL_WINDOW_SHOWN, 0u);
  ASSERT_TRUE(DestroyWindow(visible));
  HWND child = CreateWindowExW(0, test::WindowHarness::kClassName, u"", kFixedStyle, 0, 0, 80, 80, window, nullptr,
                               nullptr, nullptr);
  EXPECT_EQ(child, nullptr) << "only top-level windows";
}

TEST_F(WindowPlacementTest, ADisplayModeTheScreenOffersMakesPopupsFullScreenUntilRestored) {
  // The mode requested below is the size the screen already has, so the test does not depend on
  // which other modes the display offers.
  const int32_t width = GetSystemMetrics(SM_CXSCREEN);
  const int32_t height = GetSystemMetrics(SM_CYSCREEN);
  HWND popup = harness_.Create(kFullScreenStyle, width, height, 0, 0);
  ASSERT_NE(popup, nullptr);
  // This window is the counterpart to the popup: it must stay windowed while the mode is set.
  HWND plain = harness_.Create(kFixedStyle, 200, 100);
  ASSERT_NE(plain, nullptr);

  // The second field says which of the later values count; here depth, width and height all do.
  DEVMODEW mode{212, DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT, 32, static_cast<uint32_t>(width),
                static_cast<uint32_t>(height)};
  EXPECT_EQ(ChangeDisplaySettingsW(&mode, CDS_TEST), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(SdlFlags(popup) & SDL_WINDOW_FULLSCREEN, 0u) << "a test changes nothing";
  ASSERT_EQ(ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  EXPECT_NE(SdlFlags(popup) & SDL_WINDOW_FULLSCREEN, 0u);
  EXPECT_EQ(SdlFlags(plain) & SDL_WINDOW_FULLSCREEN, 0u);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), width);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), height);

  // A null mode with no flags restores the display. It has to come before the refused requests, so
  // that the final check can show that none of them made the popup full screen again.
  ASSERT_EQ(ChangeDisplaySettingsW(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(SdlFlags(popup) & SDL_WINDOW_FULLSCREEN, 0u);

  // The depth is not among the named fields, so its zero plays no part and the refusal comes from
  // the size of 123 by 45.
  DEVMODEW odd{212, DM_PELSWIDTH | DM_PELSHEIGHT, 0, 123, 45};
  EXPECT_EQ(ChangeDisplaySettingsW(&odd, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
  // Only the depth is named, so the zero width and height are not what gets this refused.
  DEVMODEW shallow{212, DM_BITSPERPEL, 4, 0, 0};
  EXPECT_EQ(ChangeDisplaySettingsW(&shallow, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
  DEVMODEW frequency{212, 0x00400000, 0, 0, 0};
  EXPECT_EQ(ChangeDisplaySettingsW(&frequency, 0), DISP_CHANGE_BADPARAM);
  // The same mode was accepted above, so this result can only come from the flags argument.
  EXPECT_EQ(ChangeDisplaySettingsW(&mode, 0x1), DISP_CHANGE_BADFLAGS);
  EXPECT_EQ(SdlFlags(popup) & SDL_WINDOW_FULLSCREEN, 0u);
}

}  // namespace
