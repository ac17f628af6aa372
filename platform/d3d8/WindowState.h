#pragma once
// What the device layer asks of the window layer: a full-screen device is lost while its window
// is inactive or minimised. The window layer installs its answer; tests install a scripted one.
#include "platform/d3d8/D3D8Types.h"

namespace platform::d3d8 {

class WindowState {
 public:
  virtual ~WindowState() = default;
  virtual bool IsActive(WindowHandle window) = 0;
  virtual bool IsMinimised(WindowHandle window) = 0;
};

// Installs the hook (not owned); null restores the default, under which every window is active
// and never minimised.
void SetWindowState(WindowState* hook);
WindowState& CurrentWindowState();

}  // namespace platform::d3d8
