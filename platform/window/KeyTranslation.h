#pragma once
// Inside the window layer: an SDL key as Windows names it.
#include <cstdint>

namespace platform::detail {

struct KeyCode {
  uint32_t virtualKey;  // 0: a key this layer does not pass on
  uint8_t scanCode;     // the PC keyboard's (set 1) code
  bool extended;
};

// From the physical key (SDL scan code), the layout's key (SDL key code: letters follow the
// layout, every other key its position on a US keyboard) and the modifiers (keypad keys without
// Num Lock are the navigation keys).
KeyCode TranslateKey(int scancode, int32_t keycode, uint16_t modifiers);

}  // namespace platform::detail
