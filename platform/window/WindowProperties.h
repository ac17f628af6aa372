#pragma once
// Named values attached to a window ("pWorld": the world that handles its messages). Names are
// compared unit by unit and are at most kMaxPropertyName units long.
#include "platform/window/WindowTypes.h"

namespace platform {

constexpr int kMaxPropertyName = 255;

// Adds or replaces the value. False for no window, no name, an empty or too long name, or when
// memory ran out.
bool SetPropW(HWND window, const char16_t* name, HANDLE value);
// The value, or null when the window has no such property.
HANDLE GetPropW(HWND window, const char16_t* name);
// Removes the property and returns its value, or null when there was none.
HANDLE RemovePropW(HWND window, const char16_t* name);

}  // namespace platform
