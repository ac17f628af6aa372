#pragma once
// The presentation parameters a device accepts, at creation and at Reset.
#include "platform/d3d8/D3D8Types.h"

namespace platform::d3d8 {

// The largest back buffer side.
constexpr uint32_t kMaxBackBufferSize = 8192;

// True for: a back buffer of 1 to kMaxBackBufferSize pixels a side; at most one back buffer, no
// multisampling; a window (focus or device); windowed: the desktop's format, discard or
// copy-with-vsync, no refresh rate, the default interval; full screen: X8R8G8B8 or R5G6B5,
// discard, the default, one or immediate interval; a D24S8 depth buffer when asked for; only the
// lockable-back-buffer flag.
bool IsValidPresentParameters(const D3DPRESENT_PARAMETERS& parameters, WindowHandle focusWindow,
                              D3DFORMAT desktopFormat);

// The window whose state decides whether the device is lost.
inline WindowHandle PresentWindow(const D3DPRESENT_PARAMETERS& parameters, WindowHandle focusWindow) {
  return parameters.hDeviceWindow != nullptr ? parameters.hDeviceWindow : focusWindow;
}

}  // namespace platform::d3d8
