#pragma once
// The mouse cursor: showing and confining.
#include "platform/window/WindowTypes.h"

namespace platform {

// Raises or lowers the display count (0 at start) and returns the new count; the cursor is
// visible while the count is 0 or more.
int ShowCursor(bool show);

// Confines the cursor to a rectangle in screen coordinates (within each window that it
// overlaps), or frees it for null. False when the rectangle is empty.
bool ClipCursor(const RECT* rect);

}  // namespace platform
