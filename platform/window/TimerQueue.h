#pragma once
// Inside the window layer: the timer that is due next, for the message pump.
#include "platform/window/WindowTypes.h"

namespace platform::detail {

// Fills a WM_TIMER for one due timer and restarts its period; false when none is due. Due timers
// take turns.
bool TakeDueTimer(WindowMessage* message);

}  // namespace platform::detail
