#pragma once
// The window layer's handle and the Win32-shaped message record it delivers for every message.
#include <cstdint>

namespace platform {

// Opaque: only the window layer knows what stands behind a handle. Null is no window.
struct WindowObject;
using HWND = WindowObject*;

// Message parameters are pointer-sized, as the messages that carry pointers need.
using WPARAM = uintptr_t;
using LPARAM = intptr_t;

struct WindowMessage {
  HWND window;
  uint32_t message;
  WPARAM wParam;
  LPARAM lParam;
};

}  // namespace platform
