#pragma once
// The keyboard as the key messages taken from the queue so far describe it.
#include <cstdint>

namespace platform {

// Bit 15 (a negative answer) while the key is down; bit 0 toggles with each press (Caps Lock,
// Num Lock). VK_SHIFT, VK_CONTROL and VK_MENU stand for either key of the pair.
int16_t GetKeyState(uint32_t virtualKey);

}  // namespace platform
