#include "platform/window/KeyState.h"

#include <SDL.h>

#include "platform/window/InputState.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowMessages.h"

namespace platform {
namespace {

// The virtual key each physical key went down as (0: up), so that both keys of a pair, and a
// keypad key whose meaning changed with Num Lock while it was held, are kept apart.
uint8_t g_downAs[SDL_NUM_SCANCODES] = {};
bool g_toggled[256] = {};
WPARAM g_buttons = 0;

}  // namespace

namespace detail {

bool RecordKey(int scancode, uint32_t virtualKey, bool down) {
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES || virtualKey == 0 || virtualKey > 0xFF) {
    return false;
  }
  const bool wasDown = g_downAs[scancode] != 0;
  if (down && !wasDown) {
    g_toggled[virtualKey] = !g_toggled[virtualKey];
  }
  g_downAs[scancode] = down ? static_cast<uint8_t>(virtualKey) : 0;
  return wasDown;
}

bool KeyHeld(uint32_t virtualKey) {
  if (virtualKey == 0 || virtualKey > 0xFF) {
    return false;
  }
  for (uint8_t downAs : g_downAs) {
    if (downAs == virtualKey) {
      return true;
    }
  }
  return false;
}

void RecordMouseButton(WPARAM mkButton, bool down) {
  g_buttons = down ? (g_buttons | mkButton) : (g_buttons & ~mkButton);
}

WPARAM MouseKeyFlags() {
  WPARAM flags = g_buttons;
  if (KeyHeld(VK_SHIFT)) {
    flags |= MK_SHIFT;
  }
  if (KeyHeld(VK_CONTROL)) {
    flags |= MK_CONTROL;
  }
  return flags;
}

}  // namespace detail

int16_t GetKeyState(uint32_t virtualKey) {
  if (virtualKey == 0 || virtualKey > 0xFF) {
    return 0;
  }
  uint16_t state = g_toggled[virtualKey] ? 1 : 0;
  if (detail::KeyHeld(virtualKey)) {
    state |= 0x8000;
  }
  return static_cast<int16_t>(state);
}

}  // namespace platform
