#pragma once
// Inside the window layer: SDL events to message records, and the sizing handshake.
#include "platform/window/MessageRing.h"
#include "platform/window/WindowTypes.h"

union SDL_Event;

namespace platform::detail {

// Appends the messages one event makes (none for events of no live window); at most 33.
void TranslateEvent(const SDL_Event& event, MessageRing* out);

// After the procedure answered a WM_SIZING that the pump made, applies the rectangle it left.
void FinishSizing(const WindowMessage& message);

}  // namespace platform::detail
