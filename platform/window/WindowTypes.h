#pragma once
// The window layer's handles and the Win32-shaped message record it delivers for every message.
#include <cstdint>

namespace platform {

// Opaque: only the window layer knows what stands behind a handle. Null is no window.
struct WindowObject;
using HWND = WindowObject*;

// A window's device context (or the screen's); only the window layer and its GL sibling read it.
struct DeviceContextObject;
using HDC = DeviceContextObject*;

// The program instance and menus are only passed through; this layer makes neither.
struct InstanceObject;
using HINSTANCE = InstanceObject*;
struct MenuObject;
using HMENU = MenuObject*;

// Message parameters are pointer-sized, as the messages that carry pointers need.
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

// A value stored as a window property.
using HANDLE = void*;

using WNDPROC = LRESULT (*)(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);

struct WindowMessage {
  HWND window;
  uint32_t message;
  WPARAM wParam;
  LPARAM lParam;
};

// Screen or client coordinates; right and bottom lie just outside.
struct RECT {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

}  // namespace platform
