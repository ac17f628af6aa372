#pragma once
// Shows the back buffer in the window's drawable, scaled to fill it when the sizes differ. The
// device's gamma ramp is applied to the picture on the way, only when it is not the identity;
// the desktop's own ramp is never touched.
#include <cstdint>

#include "platform/d3d8/D3D8Types.h"
#include "platform/d3d8gl/GLFramebuffer.h"

namespace platform::d3d8gl {

class GLPresenter {
 public:
  GLPresenter();
  GLPresenter(const GLPresenter&) = delete;
  GLPresenter& operator=(const GLPresenter&) = delete;

  void SetRamp(const d3d8::D3DGAMMARAMP& ramp);
  bool RampIsIdentity() const { return identity_; }

  // Draws the picture into the default framebuffer of width x height pixels (the current
  // context's window). False when the ramp's program cannot be made.
  bool Present(const GLFramebuffer& picture, uint32_t width, uint32_t height);
  // Deletes the program and the ramp's texture; needs the context to be current.
  void Release();

 private:
  bool MakeProgram();
  void DrawThroughRamp(const GLFramebuffer& picture, uint32_t width, uint32_t height);

  d3d8::D3DGAMMARAMP ramp_;
  bool identity_ = true;
  bool rampChanged_ = true;
  uint32_t program_ = 0;
  uint32_t rampTexture_ = 0;
};

}  // namespace platform::d3d8gl
