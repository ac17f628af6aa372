#pragma once
// Mouse capture: while a window holds it, the window receives the mouse messages even when the
// pointer leaves it. The calls go through a replaceable hook so that tests can watch them; the
// default hook captures the mouse through SDL for a window of this layer (and only remembers any
// other handle).
#include "platform/window/WindowTypes.h"

namespace platform {

class CaptureHook {
 public:
  virtual ~CaptureHook() = default;
  // Returns the window that held the capture before, or null.
  virtual HWND SetCapture(HWND window) = 0;
  // False when no window held the capture.
  virtual bool ReleaseCapture() = 0;
  virtual HWND GetCapture() = 0;
};

// The hook every caller uses.
CaptureHook& CurrentCaptureHook();
// Installs a hook (not owned); null restores the default one.
void InstallCaptureHook(CaptureHook* hook);

inline HWND SetCapture(HWND window) { return CurrentCaptureHook().SetCapture(window); }
inline bool ReleaseCapture() { return CurrentCaptureHook().ReleaseCapture(); }
inline HWND GetCapture() { return CurrentCaptureHook().GetCapture(); }

}  // namespace platform
