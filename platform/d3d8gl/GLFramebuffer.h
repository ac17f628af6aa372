#pragma once
// The off-screen picture: a framebuffer of the back buffer's size with a colour texture and a
// 24-bit depth, 8-bit stencil buffer. Its first row (OpenGL's bottom) is the picture's top:
// drawing upside down lets OpenGL's fill rule and y axis match Direct3D's.
#include <cstdint>

namespace platform::d3d8gl {

class GLFramebuffer {
 public:
  GLFramebuffer() = default;
  GLFramebuffer(const GLFramebuffer&) = delete;
  GLFramebuffer& operator=(const GLFramebuffer&) = delete;

  // Makes it anew at the size, cleared to black with depth 1 and stencil 0, and binds it. False
  // (and nothing made) when the context cannot; needs a current context.
  bool Make(uint32_t width, uint32_t height);
  // Deletes it; needs the context it was made in to be current.
  void Release();
  void Bind() const;

  // The picture as 0xAARRGGBB, top row first, width x height values.
  void Read(uint32_t* pixels) const;

  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  uint32_t Framebuffer() const { return framebuffer_; }
  uint32_t ColorTexture() const { return color_; }

 private:
  uint32_t framebuffer_ = 0;
  uint32_t color_ = 0;
  uint32_t depthStencil_ = 0;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
};

}  // namespace platform::d3d8gl
