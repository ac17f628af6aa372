/*
 * Draws a frame straight into the window's back buffer when it needs neither scaling nor a colour
 * ramp, and otherwise into picture_. BeginFrame makes the choice, and further calls change nothing
 * while frameBegun_ is set. Bind, RowOf and Read follow onWindow_, and OffScreenPicture can move a
 * frame off screen midway.
 */
#include "platform/d3d8gl/GLBackBuffer.h"

#include <GL/glew.h>

#include <algorithm>

namespace platform::d3d8gl {

bool GLBackBuffer::Make(uint32_t width, uint32_t height) {
  onWindow_ = frameBegun_ = false;
  // Without a clip origin to turn, every frame is drawn off screen.
  clipControl_ = glClipControl != nullptr;
  return picture_.Make(width, height);
}

void GLBackBuffer::Release() {
  picture_.Release();
  onWindow_ = frameBegun_ = false;
}

void GLBackBuffer::BeginFrame(uint32_t clientWidth, uint32_t clientHeight, bool rampIsIdentity) {
  if (frameBegun_) return;
  frameBegun_ = true;
  onWindow_ = clipControl_ && rampIsIdentity && clientWidth == Width() && clientHeight == Height() && Width() != 0;
}

void GLBackBuffer::Bind() const {
  if (onWindow_) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    // The window's top row is GL's highest, picture_'s is row 0. Turning the clip origin lets the
    // same vertices suit both.
    glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
  } else {
    picture_.Bind();
    // The clip origin is context state and would otherwise stay turned after a frame on the
    // window.
    if (clipControl_) glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
  }
}

int32_t GLBackBuffer::RowOf(uint32_t top, uint32_t height) const {
  // In a window 480 high, a rectangle at top 10 with height 100 starts at row 370. Signed 64-bit
  // arithmetic lets one that reaches below the bottom go negative instead of wrapping.
  const int64_t row = onWindow_ ? int64_t{Height()} - top - height : int64_t{top};
  return static_cast<int32_t>(std::clamp<int64_t>(row, INT32_MIN, INT32_MAX));
}

void GLBackBuffer::Read(uint32_t* pixels) const {
  if (!onWindow_) {
    picture_.Read(pixels);
    return;
  }
  const uint32_t width = Width();
  const uint32_t height = Height();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_BGRA,
               GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
  // The window's rows run bottom up.
  for (uint32_t y = 0; y < height / 2; ++y) {
    // Swaps rows in pairs from the outside in; with an odd height the middle row stays.
    std::swap_ranges(pixels + uint64_t{y} * width, pixels + uint64_t{y + 1} * width,
                     pixels + uint64_t{height - 1 - y} * width);
  }
}

const GLFramebuffer& GLBackBuffer::OffScreenPicture() {
  if (onWindow_) {
    const GLint width = static_cast<GLint>(Width());
    const GLint height = static_cast<GLint>(Height());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, picture_.Framebuffer());
    // The scissor test would clip the blit as well.
    glDisable(GL_SCISSOR_TEST);
    // The destination's reversed y range turns the bottom-up window into a top-down picture.
    glBlitFramebuffer(0, 0, width, height, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Cleared before Bind, which chooses its target by it, so later drawing goes to picture_.
    onWindow_ = false;
    Bind();
  }
  return picture_;
}

}  // namespace platform::d3d8gl
