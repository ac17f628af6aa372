/*
 * Builds, clears, reads and deletes the off-screen picture's OpenGL objects. Make starts with
 * Release, so it can be called again for a new size, and it stores the size only once the
 * framebuffer is complete. A failed Make therefore leaves zero names and a 0 x 0 size.
 */
#include "platform/d3d8gl/GLFramebuffer.h"

#include <GL/glew.h>

namespace platform::d3d8gl {

bool GLFramebuffer::Make(uint32_t width, uint32_t height) {
  Release();
  GLint largest = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
  if (width == 0 || height == 0 || width > static_cast<uint32_t>(largest) || height > static_cast<uint32_t>(largest)) {
    return false;
  }
  glGenTextures(1, &color_);
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_BGRA,
               GL_UNSIGNED_BYTE, nullptr);
  // Presenting through the gamma ramp samples it; scaling there is linear.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Clamping keeps linear scaling from blending an edge with the opposite one.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Only level 0 exists, so the texture is declared to end there.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glGenRenderbuffers(1, &depthStencil_);
  glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(width),
                        static_cast<GLsizei>(height));
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Release();
    return false;
  }
  width_ = width;
  height_ = height;
  // Clears obey the scissor and the write masks, and earlier draws may have narrowed them. Without
  // opening them, parts of the new buffers would keep undefined contents.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClearDepth(1.0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  return true;
}

void GLFramebuffer::Release() {
  // Names of 0 are skipped, so releasing a picture that was never made calls no OpenGL function.
  // Zeroing the names afterwards makes a second call do nothing.
  if (framebuffer_ != 0) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer_);
  }
  if (depthStencil_ != 0) glDeleteRenderbuffers(1, &depthStencil_);
  if (color_ != 0) glDeleteTextures(1, &color_);
  framebuffer_ = color_ = depthStencil_ = 0;
  width_ = height_ = 0;
}

void GLFramebuffer::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

void GLFramebuffer::Read(uint32_t* pixels) const {
  // Only the read binding changes, so the target bound for drawing stays.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  // Packs rows without gaps, whatever pack settings were left before; a row length of 0 means the
  // width being read.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  // The first row is the top one; BGRA bytes are 0xAARRGGBB read little-endian.
  glReadPixels(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_), GL_BGRA,
               GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
}

}  // namespace platform::d3d8gl
