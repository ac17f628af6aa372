#pragma once
// Inside the window layer: the keys and mouse buttons as the messages made so far describe them.
#include <cstdint>

#include "platform/window/WindowTypes.h"

namespace platform::detail {

// Records a key going down or up; returns whether it was down before.
bool RecordKey(int scancode, uint32_t virtualKey, bool down);
bool KeyHeld(uint32_t virtualKey);

// mkButton: MK_LBUTTON, MK_MBUTTON or MK_RBUTTON.
void RecordMouseButton(WPARAM mkButton, bool down);
// The MK_* flags of a mouse message: buttons held, Shift and Ctrl.
WPARAM MouseKeyFlags();

}  // namespace platform::detail
