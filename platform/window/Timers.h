#pragma once
// Window timers: WM_TIMER (first parameter: the timer id) once the period has passed since the
// timer was set or last delivered, measured with the tick count of platform/clock. Like Windows,
// a timer that falls behind is delivered once, not once per missed period, and only when no
// other message is waiting.
#include <cstdint>

#include "platform/window/WindowTypes.h"

namespace platform {

// Periods below 10 ms become 10 ms. Setting an id the window already uses restarts that timer
// with the new period. Returns the id (1 for id 0), or 0 when the window does not exist or memory
// ran out.
uintptr_t SetTimer(HWND window, uintptr_t id, uint32_t periodMs);
bool KillTimer(HWND window, uintptr_t id);

}  // namespace platform
