/*
 * Asks the X server itself whether a key is down, without going through the recorded input
 * messages. The server reports physical keycodes, so each pressed one is looked up in the current
 * keyboard mapping, and its symbols are compared with the table that ties virtual keys to symbols.
 * Each call opens its own connection and closes it again, and keeps no state between calls.
 */
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdint>

#include "platform/window/KeyState.h"
#include "platform/window/VirtualKeys.h"

namespace platform {
namespace {

// One row of the table; both ends are included. A row may span several keys only where the virtual
// keys and the X symbols run in the same order without gaps.
struct KeyRange {
  uint32_t firstVirtualKey;
  uint32_t lastVirtualKey;
  KeySym firstSymbol;  // the symbol of the first key; the others follow in order
};

// A virtual key may stand for several symbols (both keys of a pair, a letter in either case, a
// keypad key in both of its meanings); every row that names it counts.
constexpr KeyRange kKeys[] = {
    {'A', 'Z', XK_a},
    {'A', 'Z', XK_A},
    {'0', '9', XK_0},
    {VK_F1, VK_F1 + 11, XK_F1},
    {VK_NUMPAD0, VK_NUMPAD0 + 9, XK_KP_0},
    {VK_SHIFT, VK_SHIFT, XK_Shift_L},
    {VK_SHIFT, VK_SHIFT, XK_Shift_R},
    {VK_CONTROL, VK_CONTROL, XK_Control_L},
    {VK_CONTROL, VK_CONTROL, XK_Control_R},
    {VK_MENU, VK_MENU, XK_Alt_L},
    {VK_MENU, VK_MENU, XK_Alt_R},
    {VK_MENU, VK_MENU, XK_ISO_Level3_Shift},
    {VK_LWIN, VK_LWIN, XK_Super_L},
    {VK_RWIN, VK_RWIN, XK_Super_R},
    {VK_APPS, VK_APPS, XK_Menu},
    {VK_BACK, VK_BACK, XK_BackSpace},
    {VK_TAB, VK_TAB, XK_Tab},
    {VK_TAB, VK_TAB, XK_ISO_Left_Tab},
    {VK_RETURN, VK_RETURN, XK_Return},
    {VK_RETURN, VK_RETURN, XK_KP_Enter},
    {VK_ESCAPE, VK_ESCAPE, XK_Escape},
    {VK_SPACE, VK_SPACE, XK_space},
    {VK_PAUSE, VK_PAUSE, XK_Pause},
    {VK_CAPITAL, VK_CAPITAL, XK_Caps_Lock},
    {VK_NUMLOCK, VK_NUMLOCK, XK_Num_Lock},
    {VK_SCROLL, VK_SCROLL, XK_Scroll_Lock},
    {VK_SNAPSHOT, VK_SNAPSHOT, XK_Print},
    {VK_PRIOR, VK_PRIOR, XK_Prior},
    {VK_PRIOR, VK_PRIOR, XK_KP_Prior},
    {VK_NEXT, VK_NEXT, XK_Next},
    {VK_NEXT, VK_NEXT, XK_KP_Next},
    {VK_END, VK_END, XK_End},
    {VK_END, VK_END, XK_KP_End},
    {VK_HOME, VK_HOME, XK_Home},
    {VK_HOME, VK_HOME, XK_KP_Home},
    {VK_LEFT, VK_LEFT, XK_Left},
    {VK_LEFT, VK_LEFT, XK_KP_Left},
    {VK_UP, VK_UP, XK_Up},
    {VK_UP, VK_UP, XK_KP_Up},
    {VK_RIGHT, VK_RIGHT, XK_Right},
    {VK_RIGHT, VK_RIGHT, XK_KP_Right},
    {VK_DOWN, VK_DOWN, XK_Down},
    {VK_DOWN, VK_DOWN, XK_KP_Down},
    {VK_INSERT, VK_INSERT, XK_Insert},
    {VK_INSERT, VK_INSERT, XK_KP_Insert},
    {VK_DELETE, VK_DELETE, XK_Delete},
    {VK_DELETE, VK_DELETE, XK_KP_Delete},
    {VK_CLEAR, VK_CLEAR, XK_KP_Begin},
    {VK_MULTIPLY, VK_MULTIPLY, XK_KP_Multiply},
    {VK_ADD, VK_ADD, XK_KP_Add},
    {VK_SUBTRACT, VK_SUBTRACT, XK_KP_Subtract},
    {VK_DECIMAL, VK_DECIMAL, XK_KP_Decimal},
    {VK_DIVIDE, VK_DIVIDE, XK_KP_Divide},
    {VK_OEM_1, VK_OEM_1, XK_semicolon},
    {VK_OEM_PLUS, VK_OEM_PLUS, XK_equal},
    {VK_OEM_COMMA, VK_OEM_COMMA, XK_comma},
    {VK_OEM_MINUS, VK_OEM_MINUS, XK_minus},
    {VK_OEM_PERIOD, VK_OEM_PERIOD, XK_period},
    {VK_OEM_2, VK_OEM_2, XK_slash},
    {VK_OEM_3, VK_OEM_3, XK_grave},
    {VK_OEM_4, VK_OEM_4, XK_bracketleft},
    {VK_OEM_5, VK_OEM_5, XK_backslash},
    {VK_OEM_6, VK_OEM_6, XK_bracketright},
    {VK_OEM_7, VK_OEM_7, XK_apostrophe},
    {VK_OEM_102, VK_OEM_102, XK_less},
};

// The range is checked first, so the unsigned subtraction cannot wrap. For 'C' the first row gives
// an offset of 2, and XK_a + 2 is XK_c.
bool StandsFor(uint32_t virtualKey, KeySym symbol) {
  for (const KeyRange& range : kKeys) {
    if (virtualKey >= range.firstVirtualKey && virtualKey <= range.lastVirtualKey &&
        symbol == range.firstSymbol + (virtualKey - range.firstVirtualKey)) {
      return true;
    }
  }
  return false;
}

// Any symbol of the key, at any level.
bool KeycodeStandsFor(Display* display, int keycode, uint32_t virtualKey) {
  int symbolsPerKey = 0;
  KeySym* symbols = XGetKeyboardMapping(display, static_cast<KeyCode>(keycode), 1, &symbolsPerKey);
  if (symbols == nullptr) {
    return false;
  }
  bool found = false;
  for (int i = 0; i < symbolsPerKey && !found; ++i) {
    // NoSymbol fills the places of a keycode that have no meaning, so it must not match.
    found = symbols[i] != NoSymbol && StandsFor(virtualKey, symbols[i]);
  }
  // Xlib allocated the list, and the caller has to free it.
  XFree(symbols);
  return found;
}

}  // namespace

// False also means that no display could be opened; callers cannot tell the two apart.
bool IsKeyHeldOnDisplay(uint32_t virtualKey) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    return false;
  }
  // One bit for each of the 256 possible keycodes.
  char keys[32] = {};
  XQueryKeymap(display, keys);
  int minKeycode = 0;
  int maxKeycode = 0;
  XDisplayKeycodes(display, &minKeycode, &maxKeycode);
  bool held = false;
  // The bound of 256 keeps the index inside the 32 bytes. The search ends at the first key that
  // matches.
  for (int keycode = minKeycode; keycode <= maxKeycode && keycode < 256 && !held; ++keycode) {
    // Keycode 38 is bit 6 of byte 4.
    const bool down = (keys[keycode / 8] & (1 << (keycode % 8))) != 0;
    // The order matters for cost: the mapping is a round trip to the server, so it is fetched only
    // for keys that are down.
    held = down && KeycodeStandsFor(display, keycode, virtualKey);
  }
  XCloseDisplay(display);
  return held;
}

}  // namespace platform
