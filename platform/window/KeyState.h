#pragma once
// The keyboard as the key messages taken from the queue so far describe it.
#include <cstdint>

namespace platform {

// Bit 15 (a negative answer) while the key is down; bit 0 toggles with each press (Caps Lock,
// Num Lock). VK_SHIFT, VK_CONTROL and VK_MENU stand for either key of the pair.
int16_t GetKeyState(uint32_t virtualKey);

// Whether the display server sees a key of that virtual key held now, asked over a connection of
// its own, so it answers before any window exists. VK_SHIFT, VK_CONTROL and VK_MENU stand for
// either key of the pair; a keypad key counts for both of its meanings (VK_NUMPAD0 and
// VK_INSERT), the Num Lock state not being asked. False without a display and for keys the
// display has no symbol for. The keys other than letters are those of a US layout, as in the
// key messages.
bool IsKeyHeldOnDisplay(uint32_t virtualKey);

}  // namespace platform
