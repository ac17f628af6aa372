#pragma once
// Device contexts: each window has one (platform/gl draws through it), and the screen has one.
// A window's context stays its own until the window is destroyed.
#include <cstdint>

#include "platform/window/WindowTypes.h"

namespace platform {

// The window's device context; the screen's for null. Null for a handle that is no window.
HDC GetDC(HWND window);
// 1 when the context is the window's (or the screen's for null), else 0.
int ReleaseDC(HWND window, HDC context);

// The gamma ramp: 3 x 256 entries (red, then green, then blue). A window's context reaches the
// display that shows the window; the screen's reaches the display through the window that has the
// focus, else the first window. Both answer non-zero on success, 0 without a window, for null
// arguments or when the display refuses.
int GetDeviceGammaRamp(HDC context, uint16_t* ramp);
int SetDeviceGammaRamp(HDC context, const uint16_t* ramp);

}  // namespace platform
