// The display's keyboard, asked before any window exists: keys pressed through XTest on a private
// display (so that no other test's window gets them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/window/KeyState.h"
#include "platform/window/VirtualKeys.h"
#include "support/XvfbDisplay.h"

// Last: X11's macros (None among them) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using platform::IsKeyHeldOnDisplay;

TEST(DisplayKeysTest, FollowsTheKeysHeldOnTheDisplay) {
  std::string problem;
  ASSERT_TRUE(test::EnsurePrivateDisplay(1280, 1024, &problem)) << problem;
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  struct Case {
    uint32_t virtualKey;
    KeySym symbol;
    uint32_t otherKey;  // must not count as held meanwhile
  };
  const Case cases[] = {
      {platform::VK_SHIFT, XK_Shift_L, platform::VK_CONTROL},
      {platform::VK_SHIFT, XK_Shift_R, platform::VK_MENU},
      {platform::VK_CONTROL, XK_Control_R, platform::VK_SHIFT},
      {platform::VK_MENU, XK_Alt_L, platform::VK_SHIFT},
      {'Q', XK_q, 'W'},
      {'7', XK_7, platform::VK_NUMPAD0 + 7},
      {platform::VK_F1 + 4, XK_F5, platform::VK_F1 + 5},
      {platform::VK_NUMPAD0 + 7, XK_KP_7, '7'},
      {platform::VK_OEM_1, XK_semicolon, platform::VK_OEM_7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(XKeysymToString(c.symbol));
    const KeyCode keycode = XKeysymToKeycode(display, c.symbol);
    ASSERT_NE(keycode, 0);
    EXPECT_FALSE(IsKeyHeldOnDisplay(c.virtualKey));
    XTestFakeKeyEvent(display, keycode, True, CurrentTime);
    XSync(display, False);
    EXPECT_TRUE(IsKeyHeldOnDisplay(c.virtualKey));
    EXPECT_FALSE(IsKeyHeldOnDisplay(c.otherKey));
    XTestFakeKeyEvent(display, keycode, False, CurrentTime);
    XSync(display, False);
    EXPECT_FALSE(IsKeyHeldOnDisplay(c.virtualKey));
  }
  XCloseDisplay(display);
}

TEST(DisplayKeysTest, NothingIsHeldWithoutADisplay) {
  const char* display = getenv("DISPLAY");
  const std::string saved = display != nullptr ? display : "";
  setenv("DISPLAY", ":-1", 1);
  EXPECT_FALSE(IsKeyHeldOnDisplay(platform::VK_SHIFT));
  unsetenv("DISPLAY");
  EXPECT_FALSE(IsKeyHeldOnDisplay(platform::VK_SHIFT));
  if (display != nullptr) setenv("DISPLAY", saved.c_str(), 1);
}

}  // namespace
