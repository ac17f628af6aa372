#pragma once
// Where the device draws: straight into the window's own back buffer when the window shows the
// picture as it is (same size, no gamma ramp), which saves a copy of every frame on Present;
// otherwise into the off-screen picture, which Present scales or passes through the ramp.
//
// Either way the picture's top row comes first in the rows Direct3D sees. The off-screen picture
// keeps it in OpenGL's first row; the window keeps it in its top row, so there the clip origin
// is turned to the upper left and rows given from the top are turned over for OpenGL.
#include <cstdint>

#include "platform/d3d8gl/GLFramebuffer.h"

namespace platform::d3d8gl {

class GLBackBuffer {
 public:
  GLBackBuffer() = default;
  GLBackBuffer(const GLBackBuffer&) = delete;
  GLBackBuffer& operator=(const GLBackBuffer&) = delete;

  // Makes the off-screen picture anew (see GLFramebuffer::Make); the next frame chooses again.
  bool Make(uint32_t width, uint32_t height);
  void Release();

  // Chooses the target at the first clear or draw of a frame: the window when its client area
  // has the picture's size, the picture is shown without a ramp and the context can turn its clip
  // origin.
  void BeginFrame(uint32_t clientWidth, uint32_t clientHeight, bool rampIsIdentity);
  // Present ends the frame; the next clear or draw chooses again.
  void EndFrame() { frameBegun_ = false; }
  bool FrameBegun() const { return frameBegun_; }

  // Binds the target with its clip origin.
  void Bind() const;
  bool OnWindow() const { return onWindow_; }

  // The first OpenGL row of a band of rows given from the picture's top.
  int32_t RowOf(uint32_t top, uint32_t height) const;

  // The picture as 0xAARRGGBB, top row first, Width() x Height() values.
  void Read(uint32_t* pixels) const;

  // The frame's picture off screen, for Present to scale or pass through the ramp: a frame drawn
  // on the window (whose size or ramp changed since it began) is copied there first, and reads
  // until the next frame see the copy.
  const GLFramebuffer& OffScreenPicture();

  uint32_t Width() const { return picture_.Width(); }
  uint32_t Height() const { return picture_.Height(); }

 private:
  GLFramebuffer picture_;
  bool clipControl_ = false;
  bool onWindow_ = false;
  bool frameBegun_ = false;
};

}  // namespace platform::d3d8gl
