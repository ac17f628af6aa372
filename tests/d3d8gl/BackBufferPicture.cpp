/*
 * Turns the back buffer into 0xRRGGBB pixels with the top row first, whichever renderer drew it.
 * ReadBackBuffer picks the OpenGL or the Direct3D path, and both end in the same layout so that
 * their pictures can be compared directly.
 */
#include "BackBufferPicture.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>

#include "Tarnel3D_DX81/RenderDeviceDX81.h"
#include "platform/d3d8/D3D8.h"

namespace test {
namespace {

std::vector<uint32_t> OpenGLPicture(uint16_t width, uint16_t height) {
  std::vector<uint8_t> bottomUp(size_t{width} * height * 3);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // Rows are packed without padding to match the buffer's size; with the default alignment of 4, a
  // width of 5 would write 16 bytes a row instead of 15.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<uint32_t> picture(size_t{width} * height);
  for (size_t y = 0; y < height; ++y) {
    for (size_t x = 0; x < width; ++x) {
      // OpenGL returns the bottom row first: with a height of 4, picture row 0 comes from row 3.
      const uint8_t* p = &bottomUp[((height - 1 - y) * width + x) * 3];
      picture[y * width + x] = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
  }
  return picture;
}

std::vector<uint32_t> Direct3DPicture(const CWorldData* world, uint16_t width, uint16_t height) {
  std::vector<uint32_t> picture;
  platform::d3d8::IDirect3DDevice8* device = DeviceOf(world);
  if (device == nullptr) return picture;
  platform::d3d8::IDirect3DSurface8* surface = nullptr;
  EXPECT_EQ(device->GetRenderTarget(&surface), platform::d3d8::D3D_OK);
  if (surface == nullptr) return picture;
  platform::d3d8::D3DLOCKED_RECT locked{};
  EXPECT_EQ(surface->LockRect(&locked, nullptr, 0), platform::d3d8::D3D_OK);
  if (locked.pBits != nullptr) {
    picture.resize(size_t{width} * height);
    for (size_t y = 0; y < height; ++y) {
      // Rows are Pitch bytes apart, which may be more than width * 4.
      const auto* row = static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch;
      for (size_t x = 0; x < width; ++x) {
        uint32_t pixel = 0;
        std::memcpy(&pixel, row + x * 4, 4);
        // Dropping the top byte leaves the same form as the OpenGL path.
        picture[y * width + x] = pixel & 0xFFFFFF;
      }
    }
    surface->UnlockRect();
  }
  // GetRenderTarget added a reference, which is given back here.
  surface->Release();
  return picture;
}

}  // namespace

std::vector<uint32_t> ReadBackBuffer(Renderer renderer, const CWorldData* world, uint16_t width, uint16_t height) {
  return renderer == Renderer::OpenGL ? OpenGLPicture(width, height) : Direct3DPicture(world, width, height);
}

}  // namespace test
