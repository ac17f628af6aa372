#pragma once
// The OpenGL context the back end draws with. It is made on a hidden window of its own, so that
// the device's capabilities can be read before any device exists, and is then made current on
// the device's window to present there (every window of the layer has the same pixel format).
#include "platform/gl/Wgl.h"
#include "platform/window/WindowTypes.h"

namespace platform::d3d8gl {

class GLContext {
 public:
  GLContext() = default;
  ~GLContext();
  GLContext(const GLContext&) = delete;
  GLContext& operator=(const GLContext&) = delete;

  // Makes the hidden window and the context once, and makes the context current. False when the
  // display cannot give them.
  bool Ensure();
  // Makes the context current on the window, giving the window its pixel format first.
  bool AttachTo(HWND window);
  // The window attached last, while it exists; null otherwise.
  HWND Window() const;
  // Shows what was drawn into the attached window's back buffer.
  bool Swap();

 private:
  HWND hidden_ = nullptr;
  HDC hiddenContext_ = nullptr;
  HGLRC context_ = nullptr;
  HWND window_ = nullptr;
  HDC windowContext_ = nullptr;
  bool registered_ = false;
};

}  // namespace platform::d3d8gl
