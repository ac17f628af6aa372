#pragma once
// The three draw calls on the current OpenGL context, from the device's state: transforms and
// viewport with Direct3D's clip space (0 <= z <= w) and pixel centres, vertex arrays read from
// the stream in place, and pre-transformed vertices turned into clip coordinates.
#include <cstdint>

#include "platform/d3d8/Backend.h"
#include "platform/d3d8gl/GLBackBuffer.h"
#include "platform/d3d8gl/GLTextureCache.h"

namespace platform::d3d8gl {

class GLDraw {
 public:
  GLDraw() = default;
  ~GLDraw();
  GLDraw(const GLDraw&) = delete;
  GLDraw& operator=(const GLDraw&) = delete;

  // A draw the layer checked (every vertex and index it reaches lies inside its buffers), into
  // the back buffer, bound. D3DERR_OUTOFMEMORY when the scratch space for pre-transformed
  // vertices cannot be had.
  d3d8::HRESULT Draw(const d3d8::Call& call, GLTextureCache& textures, const GLBackBuffer& target, bool multiplyAdd);

 private:
  // Room for `count` pre-transformed vertices (x, y, z, w, fog each).
  bool Reserve(uint64_t count);

  float* scratch_ = nullptr;
  uint64_t capacity_ = 0;
};

}  // namespace platform::d3d8gl
