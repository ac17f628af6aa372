#pragma once
// A device of the OpenGL back end on a window of the test display, with helpers to draw
// pre-transformed quads and to read the back buffer (through the screenshot path: a lock of the
// lockable back buffer) and the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "WindowHarness.h"
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8gl/GLBackend.h"

namespace test {

// x, y in pixels, z, rhw, diffuse, one coordinate set.
struct ScreenVertex {
  float x, y, z, rhw;
  uint32_t diffuse;
  float u, v;
};
constexpr uint32_t kScreenFormat = platform::d3d8::D3DFVF_XYZRHW | platform::d3d8::D3DFVF_DIFFUSE |
                                   platform::d3d8::D3DFVF_TEX1;

class D3D8GlFixture : public ::testing::Test {
 protected:
  static constexpr uint32_t kSize = 64;

  void SetUp() override;
  void TearDown() override;

  // The device on a window of the client size given (the back buffer is kSize x kSize).
  void Open(int32_t windowWidth = kSize, int32_t windowHeight = kSize);

  // Corners as Direct3D takes them: (left, top) to (right, bottom), one colour, uv 0..1.
  void DrawQuad(float left, float top, float right, float bottom, uint32_t color, float z = 0.5f,
                float rhw = 1.0f);
  // The back buffer, 0xAARRGGBB top row first; also saved as `name`.png.
  std::vector<uint32_t> BackBuffer(const std::string& name);
  // The window's shown picture (client size), 0xAARRGGBB top row first; saved as `name`.png.
  std::vector<uint32_t> Shown(const std::string& name, uint32_t width, uint32_t height);

  WindowHarness harness_;
  platform::d3d8gl::GLBackend backend_;
  platform::HWND window_ = nullptr;
  platform::d3d8::IDirect3D8* d3d_ = nullptr;
  platform::d3d8::IDirect3DDevice8* device_ = nullptr;
};

uint32_t Channel(uint32_t color, int shift);
// Whether every channel of a and b differs by at most `tolerance`.
bool Near(uint32_t a, uint32_t b, uint32_t tolerance);

}  // namespace test
