/*
 * Puts a Direct3D 8 device over the OpenGL back end on a test window, draws pre-transformed quads
 * with it and copies the pixels out. SetUp registers the back end first, because creating the
 * entry object in Open depends on it, and drawing or reading needs an Open that succeeded. Both
 * readers put the top row first and save what they read as a PNG. TearDown undoes the setup in
 * reverse, so a test must have released whatever it took from the device.
 */
#include "D3D8GlFixture.h"

#include <GL/glew.h>

#include <cstring>

#include "PngPicture.h"

namespace test {

using namespace platform::d3d8;

namespace {
constexpr uint32_t kFixedStyle = 0x06CA0000;
}

uint32_t Channel(uint32_t color, int shift) { return (color >> shift) & 0xFF; }

// Compares all four bytes, alpha included. The channels are subtracted as signed numbers, so 0x10
// against 0x12 gives -2 instead of wrapping to a huge unsigned value.
bool Near(uint32_t a, uint32_t b, uint32_t tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int difference = static_cast<int>(Channel(a, shift)) - static_cast<int>(Channel(b, shift));
    if (difference > static_cast<int>(tolerance) || -difference > static_cast<int>(tolerance)) return false;
  }
  return true;
}

void D3D8GlFixture::SetUp() { SetBackend(&backend_); }

void D3D8GlFixture::TearDown() {
  // The pointers are still null when a test never called Open or Open stopped early. A count other
  // than zero means that the test kept a reference to the device or to something that holds it.
  if (device_ != nullptr) {
    EXPECT_EQ(device_->Release(), 0u);
  }
  if (d3d_ != nullptr) d3d_->Release();
  SetBackend(nullptr);
}

void D3D8GlFixture::Open(int32_t windowWidth, int32_t windowHeight) {
  window_ = harness_.Create(kFixedStyle, windowWidth, windowHeight);
  ASSERT_NE(window_, nullptr);
  d3d_ = Direct3DCreate8(D3D_SDK_VERSION);
  ASSERT_NE(d3d_, nullptr);
  D3DDISPLAYMODE desktop{};
  ASSERT_EQ(d3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop), D3D_OK);
  D3DPRESENT_PARAMETERS parameters{};
  // The back buffer keeps this size whatever the window's size is, so a larger window makes
  // Present scale.
  parameters.BackBufferWidth = kSize;
  parameters.BackBufferHeight = kSize;
  parameters.BackBufferFormat = desktop.Format;
  parameters.BackBufferCount = 1;
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters.Windowed = 1;
  parameters.EnableAutoDepthStencil = 1;
  parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
  // BackBuffer locks the render target, which Direct3D 8 permits only for a back buffer created
  // with this flag.
  parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  ASSERT_EQ(d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                               &parameters, &device_),
            D3D_OK);
  // Gives pixels that no quad covers a defined value, opaque black.
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0),
            D3D_OK);
  // Screen quads: unlit, no culling, the diffuse colour through stage 0 unless a test says else.
  device_->SetRenderState(D3DRS_LIGHTING, 0);
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  ASSERT_EQ(device_->SetVertexShader(kScreenFormat), D3D_OK);
}

void D3D8GlFixture::DrawQuad(float left, float top, float right, float bottom, uint32_t color, float z, float rhw) {
  // The order is that of a strip: the first three corners make one triangle, and the last three
  // make the other across the shared diagonal.
  const ScreenVertex quad[4] = {{left, top, z, rhw, color, 0.0f, 0.0f},
                                {right, top, z, rhw, color, 1.0f, 0.0f},
                                {left, bottom, z, rhw, color, 0.0f, 1.0f},
                                {right, bottom, z, rhw, color, 1.0f, 1.0f}};
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)), D3D_OK);
}

std::vector<uint32_t> D3D8GlFixture::BackBuffer(const std::string& name) {
  std::vector<uint32_t> pixels;
  IDirect3DSurface8* surface = nullptr;
  EXPECT_EQ(device_->GetRenderTarget(&surface), D3D_OK);
  // A failed read returns an empty vector, so callers check the size before they index.
  if (surface == nullptr) return pixels;
  D3DLOCKED_RECT locked{};
  EXPECT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
  if (locked.pBits != nullptr) {
    pixels.resize(kSize * kSize);
    for (uint32_t y = 0; y < kSize; ++y) {
      // Rows are copied one at a time because the pitch may be larger than the 256 bytes of 64
      // pixels.
      memcpy(&pixels[y * kSize], static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch, kSize * 4);
    }
    surface->UnlockRect();
  }
  // GetRenderTarget added a reference, which would otherwise show up in TearDown's count.
  surface->Release();
  SavePicture(name, pixels, kSize, kSize);
  return pixels;
}

std::vector<uint32_t> D3D8GlFixture::Shown(const std::string& name, uint32_t width, uint32_t height) {
  std::vector<uint32_t> rows(static_cast<size_t>(width) * height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // BGRA in this packed, reversed type puts alpha in the top byte of each uint32_t, giving
  // 0xAARRGGBB.
  glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_BGRA,
               GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
  std::vector<uint32_t> pixels(rows.size());
  for (uint32_t y = 0; y < height; ++y) {
    // OpenGL returns the bottom row first. For a height of 96, output row 0 comes from row 95.
    memcpy(&pixels[static_cast<size_t>(y) * width], &rows[static_cast<size_t>(height - 1 - y) * width], width * 4);
  }
  SavePicture(name, pixels, width, height);
  return pixels;
}

}  // namespace test
