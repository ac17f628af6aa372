/*
 * Turns an SDL key into a Windows virtual key, a PC scan code and the extended flag. PositionKey
 * first answers for the physical position: letters and digits by arithmetic on their scan code
 * ranges, the other keys by a search of kKeys. TranslateKey then replaces the virtual key alone
 * when the layout puts a letter there. Nothing is remembered between calls, so the Num Lock state
 * has to come in with the modifiers.
 */
#include "platform/window/KeyTranslation.h"

#include <SDL.h>

#include "platform/window/VirtualKeys.h"

namespace platform::detail {
namespace {

// One physical key. Both keys of a pair have a row each with the same virtual key, so only
// scanCode and extended can tell them apart: the Ctrl keys differ in extended, the Shift keys in
// scanCode (0x2A and 0x36).
struct KeyRow {
  SDL_Scancode scancode;
  uint8_t virtualKey;
  uint8_t scanCode;
  // Separates keys that share a scan code: 0x1C is Enter on the main block when false and keypad
  // Enter when true.
  bool extended;
  uint8_t withoutNumLock;  // the keypad key's meaning while Num Lock is off; 0: no other
};

// Letters and digits follow from their scan code ranges; these are the other keys.
constexpr KeyRow kKeys[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false, 0},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false, 0},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, false, 0},
    {SDL_SCANCODE_TAB, VK_TAB, 0x0F, false, 0},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0x39, false, 0},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0x0C, false, 0},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0x0D, false, 0},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0x1A, false, 0},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0x1B, false, 0},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0x2B, false, 0},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_7, 0x2B, false, 0},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0x27, false, 0},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0x28, false, 0},
    {SDL_SCANCODE_GRAVE, VK_OEM_3, 0x29, false, 0},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0x33, false, 0},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0x34, false, 0},
    {SDL_SCANCODE_SLASH, VK_OEM_2, 0x35, false, 0},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A, false, 0},
    {SDL_SCANCODE_F1, VK_F1, 0x3B, false, 0},
    {SDL_SCANCODE_F2, VK_F1 + 1, 0x3C, false, 0},
    {SDL_SCANCODE_F3, VK_F1 + 2, 0x3D, false, 0},
    {SDL_SCANCODE_F4, VK_F1 + 3, 0x3E, false, 0},
    {SDL_SCANCODE_F5, VK_F1 + 4, 0x3F, false, 0},
    {SDL_SCANCODE_F6, VK_F1 + 5, 0x40, false, 0},
    {SDL_SCANCODE_F7, VK_F1 + 6, 0x41, false, 0},
    {SDL_SCANCODE_F8, VK_F1 + 7, 0x42, false, 0},
    {SDL_SCANCODE_F9, VK_F1 + 8, 0x43, false, 0},
    {SDL_SCANCODE_F10, VK_F10, 0x44, false, 0},
    {SDL_SCANCODE_F11, VK_F1 + 10, 0x57, false, 0},
    {SDL_SCANCODE_F12, VK_F1 + 11, 0x58, false, 0},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0x37, true, 0},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0x46, false, 0},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45, false, 0},
    {SDL_SCANCODE_INSERT, VK_INSERT, 0x52, true, 0},
    {SDL_SCANCODE_HOME, VK_HOME, 0x47, true, 0},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0x49, true, 0},
    {SDL_SCANCODE_DELETE, VK_DELETE, 0x53, true, 0},
    {SDL_SCANCODE_END, VK_END, 0x4F, true, 0},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0x51, true, 0},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D, true, 0},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, true, 0},
    {SDL_SCANCODE_DOWN, VK_DOWN, 0x50, true, 0},
    {SDL_SCANCODE_UP, VK_UP, 0x48, true, 0},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, true, 0},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0x35, true, 0},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37, false, 0},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A, false, 0},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E, false, 0},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, true, 0},
    {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, 0x4F, false, VK_END},
    {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2, 0x50, false, VK_DOWN},
    {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3, 0x51, false, VK_NEXT},
    {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4, 0x4B, false, VK_LEFT},
    {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, 0x4C, false, VK_CLEAR},
    {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6, 0x4D, false, VK_RIGHT},
    {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, 0x47, false, VK_HOME},
    {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8, 0x48, false, VK_UP},
    {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, 0x49, false, VK_PRIOR},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0, 0x52, false, VK_INSERT},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, 0x53, false, VK_DELETE},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, 0x56, false, 0},
    {SDL_SCANCODE_APPLICATION, VK_APPS, 0x5D, true, 0},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D, false, 0},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, false, 0},
    {SDL_SCANCODE_LALT, VK_MENU, 0x38, false, 0},
    {SDL_SCANCODE_LGUI, VK_LWIN, 0x5B, true, 0},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, true, 0},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, false, 0},
    {SDL_SCANCODE_RALT, VK_MENU, 0x38, true, 0},
    {SDL_SCANCODE_RGUI, VK_RWIN, 0x5C, true, 0},
};

// Scan codes of the letter keys A to Z, and of the digit row 1 to 9 and 0.
constexpr uint8_t kLetterScanCodes[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                          0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                          0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
// Indexed by distance from SDL_SCANCODE_1, so the 0 key comes last, at index 9 with 0x0B.
constexpr uint8_t kDigitRowScanCodes[10] = {0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B};

// The key's meaning at its position on a US keyboard.
KeyCode PositionKey(int scancode, uint16_t modifiers) {
  // SDL numbers A to Z without gaps, so the distance from A serves both as the letter's offset and
  // as the table index: C is at 2, giving 'C' and 0x2E.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    const int position = scancode - SDL_SCANCODE_A;
    return KeyCode{static_cast<uint32_t>('A' + position), kLetterScanCodes[position], false};
  }
  // SDL places 0 after 9, which is why the range runs from SDL_SCANCODE_1 up to SDL_SCANCODE_0.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
    const int position = scancode - SDL_SCANCODE_1;  // 1 to 9, then 0
    // Position 4 gives '5' with 0x06. Position 9 needs its own case, because '1' + 9 is ':' and
    // not a digit.
    return KeyCode{static_cast<uint32_t>(position == 9 ? '0' : '1' + position), kDigitRowScanCodes[position], false};
  }
  // The first matching row wins, so a second row for the same SDL scan code would have no effect.
  for (const KeyRow& row : kKeys) {
    if (row.scancode == scancode) {
      // Matters just for rows with a withoutNumLock value. Keypad 7 gives VK_NUMPAD0 + 7 with Num
      // Lock on and VK_HOME with it off; its scan code 0x47 and its false extended flag stay,
      // which still tells it from the separate Home key, whose flag is true.
      const bool numLockOff = (modifiers & KMOD_NUM) == 0;
      return KeyCode{row.withoutNumLock != 0 && numLockOff ? row.withoutNumLock : row.virtualKey, row.scanCode,
                     row.extended};
    }
  }
  // Also the answer for negative or unlisted scan codes; virtual key 0 marks them as not passed
  // on, and RecordKey refuses it.
  return KeyCode{0, 0, false};
}

}  // namespace

// The modifiers affect the keypad rows alone; Shift and Caps Lock change nothing here, since a
// virtual key names a key and not a character.
KeyCode TranslateKey(int scancode, int32_t keycode, uint16_t modifiers) {
  KeyCode code = PositionKey(scancode, modifiers);
  // Letters follow the layout, wherever it puts them (as Windows does).
  if (keycode >= SDLK_a && keycode <= SDLK_z) {
    // The scan code keeps the physical position. On a French layout the key at the US Q position
    // has key code SDLK_a, so it becomes 'A' with scan code 0x10. Key codes outside a to z, such
    // as Cyrillic letters, leave the US meaning in place.
    code.virtualKey = static_cast<uint32_t>('A' + (keycode - SDLK_a));
  }
  return code;
}

}  // namespace platform::detail
