/*
 * Checks D3DXLoadSurfaceFromSurface between textures and from the back buffer: colour conversion,
 * scaling by each filter, and the cases it refuses. The fixture's helpers fill a texture from
 * tightly packed bytes, copy level 0 to level 0, and read the result back without row padding, so
 * expected values can be written as plain byte lists. Colours are listed in memory order, lowest
 * byte first: blue, green, red, alpha for the 32-bit formats. The helpers hand out owned textures,
 * which the tests release.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "D3D8TestDevice.h"

namespace {

using namespace platform::d3d8;

class SurfaceCopyTest : public test::D3D8Test {
 protected:
  void SetUp() override { CreateDevice(); }

  // A texture whose level 0 holds `texels` (rows of `width` texels of the format's size).
  IDirect3DTexture8* Texture(D3DFORMAT format, uint32_t width, uint32_t height, const std::vector<uint8_t>& texels) {
    IDirect3DTexture8* texture = nullptr;
    EXPECT_EQ(D3D_OK, D3DXCreateTexture(device, width, height, 1, 0, format, D3DPOOL_MANAGED, &texture));
    // With no texels the level is never locked, so its content version does not move before the
    // copy.
    if (texels.empty()) return texture;
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, 0));
    // The size of a source row comes from the data: 24 bytes over 2 rows give 12. The rows in the
    // texture are `Pitch` bytes apart, which can be more, so they are copied one by one.
    const size_t row = texels.size() / height;
    for (uint32_t y = 0; y < height; ++y) {
      memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, texels.data() + y * row, row);
    }
    EXPECT_EQ(D3D_OK, texture->UnlockRect(0));
    return texture;
  }

  // Reads level 0 directly, without a lock, and drops the padding after each row. Every format
  // other than the two named 16-bit ones is taken as 4 bytes per texel, so a format of another
  // size needs a case here.
  std::vector<uint8_t> Texels(IDirect3DTexture8* texture) {
    const IDirect3DSurface8& level = *texture->Level(0);
    const size_t row = level.Desc().Width * (level.Desc().Format == D3DFMT_A8L8 || level.Desc().Format == D3DFMT_R5G6B5 ? 2 : 4);
    std::vector<uint8_t> texels;
    for (uint32_t y = 0; y < level.Desc().Height; ++y) {
      texels.insert(texels.end(), level.Bits() + y * level.Pitch(), level.Bits() + y * level.Pitch() + row);
    }
    return texels;
  }

  // Returns the result unchecked, so that a test can also expect a refusal. GetSurfaceLevel adds a
  // reference to each surface, and both are given back whatever the result.
  HRESULT Copy(IDirect3DTexture8* to, IDirect3DTexture8* from, uint32_t filter) {
    IDirect3DSurface8* destination = nullptr;
    IDirect3DSurface8* source = nullptr;
    EXPECT_EQ(D3D_OK, to->GetSurfaceLevel(0, &destination));
    EXPECT_EQ(D3D_OK, from->GetSurfaceLevel(0, &source));
    const HRESULT result = D3DXLoadSurfaceFromSurface(destination, nullptr, nullptr, source, nullptr, nullptr, filter, 0);
    destination->Release();
    source->Release();
    return result;
  }
};

TEST_F(SurfaceCopyTest, ConvertsBetweenTheColourFormats) {
  struct Case {
    D3DFORMAT from;
    std::vector<uint8_t> source;
    D3DFORMAT to;
    std::vector<uint8_t> expected;
  };
  // Going to 16 bits drops the low bits: grey 0x80 becomes 16, 32, 16, which is 0x8410, stored as
  // 0x10, 0x84. Going back repeats the high bits at the bottom: 16 gives 128 + 4 = 0x84 and green
  // 32 gives 128 + 2 = 0x82. Formats without alpha read as opaque, whatever their fourth byte
  // holds.
  const Case cases[] = {
      {D3DFMT_A8R8G8B8, {0x10, 0x20, 0x30, 0x40}, D3DFMT_X8R8G8B8, {0x10, 0x20, 0x30, 0xFF}},
      {D3DFMT_X8R8G8B8, {0x10, 0x20, 0x30, 0x00}, D3DFMT_A8R8G8B8, {0x10, 0x20, 0x30, 0xFF}},
      {D3DFMT_A8R8G8B8, {0x00, 0x00, 0xFF, 0x80}, D3DFMT_R5G6B5, {0x00, 0xF8}},
      {D3DFMT_R5G6B5, {0xE0, 0x07}, D3DFMT_A8R8G8B8, {0x00, 0xFF, 0x00, 0xFF}},
      {D3DFMT_R5G6B5, {0x10, 0x84}, D3DFMT_A8R8G8B8, {0x84, 0x82, 0x84, 0xFF}},
      {D3DFMT_A8L8, {0x40, 0x90}, D3DFMT_A8R8G8B8, {0x40, 0x40, 0x40, 0x90}},
      {D3DFMT_X8R8G8B8, {0x00, 0x00, 0xFF, 0x00}, D3DFMT_A8L8, {77, 0xFF}},
      {D3DFMT_A8R8G8B8, {0xFF, 0xFF, 0xFF, 0x20}, D3DFMT_A8L8, {0xFF, 0x20}},
      {D3DFMT_A8L8, {0x80, 0x00}, D3DFMT_R5G6B5, {0x10, 0x84}},
  };
  for (const Case& c : cases) {
    IDirect3DTexture8* source = Texture(c.from, 1, 1, c.source);
    IDirect3DTexture8* destination = Texture(c.to, 1, 1, {});
    // Both textures are 1 x 1, so nothing is scaled and only the conversion shows.
    EXPECT_EQ(D3D_OK, Copy(destination, source, D3DX_FILTER_POINT));
    EXPECT_EQ(c.expected, Texels(destination)) << "from " << c.from << " to " << c.to;
    source->Release();
    destination->Release();
  }
}

TEST_F(SurfaceCopyTest, ScalesByAreaByPointOrNotAtAll) {
  // One row of three grey-alpha texels: luminance 0, 90, 180, alpha 255.
  IDirect3DTexture8* row = Texture(D3DFMT_A8L8, 3, 1, {0, 255, 90, 255, 180, 255});
  IDirect3DTexture8* two = Texture(D3DFMT_A8L8, 2, 1, {});
  ASSERT_EQ(D3D_OK, Copy(two, row, D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER));
  // Each target texel covers one and a half source texels: (2 * 0 + 90) / 3 = 30 and (90 + 2 *
  // 180) / 3 = 150. The dither flag is accepted and does not disturb these values.
  EXPECT_EQ((std::vector<uint8_t>{30, 255, 150, 255}), Texels(two));  // (2a + b) / 3, (b + 2c) / 3
  ASSERT_EQ(D3D_OK, Copy(two, row, D3DX_FILTER_POINT));
  // Point sampling takes the texel under the target's centre: 0.5 * 1.5 = 0.75 falls in texel 0,
  // and 1.5 * 1.5 = 2.25 in texel 2, so the middle one is skipped.
  EXPECT_EQ((std::vector<uint8_t>{0, 255, 180, 255}), Texels(two));
  ASSERT_EQ(D3D_OK, Copy(two, row, D3DX_FILTER_NONE));
  // Without a filter the texels are copied from the left one to one, and the third is cut off.
  EXPECT_EQ((std::vector<uint8_t>{0, 255, 90, 255}), Texels(two));

  // 2 x 2 to 1 x 1 averages the four, rounding; 1 x 1 to 2 x 2 repeats it.
  IDirect3DTexture8* square = Texture(D3DFMT_A8R8G8B8, 2, 2, {0, 0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0, 31, 0, 0, 255});
  IDirect3DTexture8* one = Texture(D3DFMT_A8R8G8B8, 1, 1, {});
  ASSERT_EQ(D3D_OK, Copy(one, square, D3DX_FILTER_TRIANGLE));
  // Blue is 61 / 4 = 15.25, rounded to 15, and alpha is 255 / 4 = 63.75, rounded to 64. The
  // colours are not weighted by alpha: three of the four texels have alpha 0 and still count.
  EXPECT_EQ((std::vector<uint8_t>{15, 0, 0, 64}), Texels(one));
  ASSERT_EQ(D3D_OK, Copy(square, one, D3DX_FILTER_TRIANGLE));
  EXPECT_EQ((std::vector<uint8_t>{15, 0, 0, 64, 15, 0, 0, 64, 15, 0, 0, 64, 15, 0, 0, 64}), Texels(square));
  // Without scaling, what the source does not cover is transparent black.
  ASSERT_EQ(D3D_OK, Copy(square, one, D3DX_FILTER_NONE));
  // The other three texels held 15, 0, 0, 64 from the copy before, so the zeros show that they are
  // written and not merely left alone.
  EXPECT_EQ((std::vector<uint8_t>{15, 0, 0, 64, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), Texels(square));

  EXPECT_EQ(D3DERR_INVALIDCALL, Copy(one, square, 3));  // not a filter of the layer
  for (IDirect3DTexture8* texture : {row, two, square, one}) texture->Release();
}

// At the same size every filter copies each texel, in every row (the rows' pitch is wider than
// three texels); X8R8G8B8 comes out with its fourth byte set, as a conversion gives it.
TEST_F(SurfaceCopyTest, TheSameSizeCopiesEveryTexelByEveryFilter) {
  const std::vector<uint8_t> argb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
  std::vector<uint8_t> xrgb = argb;
  // Every fourth byte from index 3 on is the one X8R8G8B8 does not use.
  for (size_t i = 3; i < xrgb.size(); i += 4) xrgb[i] = 0xFF;
  struct Case {
    D3DFORMAT from, to;
    // Refers to the vectors above, which outlive the table.
    const std::vector<uint8_t>& expected;
  };
  const Case cases[] = {{D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, argb},
                        {D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, xrgb},
                        {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, xrgb}};
  for (const Case& c : cases) {
    for (const uint32_t filter : {D3DX_FILTER_NONE, D3DX_FILTER_POINT, D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER}) {
      // The source is filled with `argb` even when its format is X8R8G8B8. Its fourth bytes are
      // then 4, 8 and so on, so a plain memory copy between equal formats would not give the
      // expected 0xFF.
      IDirect3DTexture8* source = Texture(c.from, 3, 2, argb);
      IDirect3DTexture8* destination = Texture(c.to, 3, 2, {});
      ASSERT_EQ(D3D_OK, Copy(destination, source, filter));
      EXPECT_EQ(c.expected, Texels(destination)) << "from " << c.from << " to " << c.to << " by " << filter;
      source->Release();
      destination->Release();
    }
  }
}

TEST_F(SurfaceCopyTest, CopiesThePictureFromTheScreenIntoATexture) {
  // The back buffer is 64 x 32: its left half red, its right half blue.
  ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0));
  const D3DVIEWPORT8 left{0, 0, 32, 32, 0.0f, 1.0f};
  ASSERT_EQ(D3D_OK, device->SetViewport(&left));
  // Clear stays within the viewport, so only the left 32 columns turn red.
  ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFF0000, 1.0f, 0));

  IDirect3DTexture8* texture = Texture(D3DFMT_X8R8G8B8, 2, 1, {});
  IDirect3DSurface8* screen = nullptr;
  IDirect3DSurface8* level = nullptr;
  ASSERT_EQ(D3D_OK, device->GetRenderTarget(&screen));
  ASSERT_EQ(D3D_OK, texture->GetSurfaceLevel(0, &level));
  // Drops the clears and the viewport call, so that the copy alone is left to compare.
  backend.ClearLog();
  EXPECT_EQ(D3D_OK, D3DXLoadSurfaceFromSurface(level, nullptr, nullptr, screen, nullptr, nullptr,
                                               D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER, 0));
  EXPECT_THAT(Lines(), ::testing::ElementsAre("LoadSurfaceFromSurface(0x80004, 0)"));
  // Each of the two texels averages a block of 32 x 32 pixels of one colour, so the result is pure
  // red, then pure blue. A mixed value would mean that the areas are split in the wrong place.
  EXPECT_EQ((std::vector<uint8_t>{0, 0, 255, 255, 255, 0, 0, 255}), Texels(texture));
  // The texture was created without texels, so the copy is the one change counted.
  EXPECT_EQ(1u, level->ContentVersion());

  // What the copy refuses: the screen as destination, rectangles, colour keys, locked surfaces.
  const D3DRECT part{0, 0, 1, 1};
  EXPECT_EQ(D3DERR_INVALIDCALL, D3DXLoadSurfaceFromSurface(screen, nullptr, nullptr, level, nullptr, nullptr, 2, 0));
  EXPECT_EQ(D3DERR_INVALIDCALL, D3DXLoadSurfaceFromSurface(level, nullptr, &part, screen, nullptr, nullptr, 2, 0));
  EXPECT_EQ(D3DERR_INVALIDCALL, D3DXLoadSurfaceFromSurface(level, nullptr, nullptr, screen, nullptr, nullptr, 2, 1));
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(D3D_OK, screen->LockRect(&locked, nullptr, 0));
  // Pixel 63 is the last of the top row, in the blue half. It also shows that the refused copy
  // onto the screen wrote nothing there.
  EXPECT_EQ(0xFF0000FFu, *reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(locked.pBits) + 63 * 4));
  // The arguments are those of a valid copy; the lock still held on `screen` is what makes it
  // fail.
  EXPECT_EQ(D3DERR_INVALIDCALL, D3DXLoadSurfaceFromSurface(level, nullptr, nullptr, screen, nullptr, nullptr, 2, 0));
  ASSERT_EQ(D3D_OK, screen->UnlockRect());
  // One flag for each of the four refused copies; the locks and the first copy add none.
  EXPECT_EQ(4u, backend.FlagCount());

  level->Release();
  screen->Release();
  texture->Release();
}

TEST_F(SurfaceCopyTest, BackBufferThatIsNotLockableCannotBeRead) {
  D3DPRESENT_PARAMETERS parameters = test::WindowedParameters();
  // Clears the flag that makes a back buffer lockable. The render target is fetched after the
  // Reset, so it belongs to the new parameters.
  parameters.Flags = 0;
  ASSERT_EQ(D3D_OK, device->Reset(&parameters));
  IDirect3DSurface8* screen = nullptr;
  ASSERT_EQ(D3D_OK, device->GetRenderTarget(&screen));
  D3DLOCKED_RECT locked{};
  EXPECT_EQ(D3DERR_INVALIDCALL, screen->LockRect(&locked, nullptr, 0));
  IDirect3DTexture8* texture = Texture(D3DFMT_X8R8G8B8, 2, 1, {});
  IDirect3DSurface8* level = nullptr;
  ASSERT_EQ(D3D_OK, texture->GetSurfaceLevel(0, &level));
  // The copy has to read the screen's pixels, so it is refused just as the direct lock above is.
  EXPECT_EQ(D3DERR_INVALIDCALL, D3DXLoadSurfaceFromSurface(level, nullptr, nullptr, screen, nullptr, nullptr, 2, 0));
  level->Release();
  texture->Release();
  screen->Release();
}

}  // namespace
