// Direct3D textures on the recording back end: texel bytes per source depth, refills, clipping to
// the level the device made, stage states from creation flags and key, and the screen copy.
#include "Tarnel3D_DX81/3DTextureDX81.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DX81Fixture.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/DrawGroup.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsMemory.h"
#include "platform/d3d8/D3DX8.h"
#include "platform/d3d8/IDirect3DSurface8.h"
#include "platform/d3d8/IDirect3DTexture8.h"

namespace {

namespace d3d = platform::d3d8;
using d3d::CallKind;

class TextureDX81Test : public test::DX81Fixture {
 protected:
  // The log is emptied after loading, so totals such as one texture creation refer only to what a
  // test does itself.
  void SetUp() override {
    DX81Fixture::SetUp();
    ASSERT_EQ(engine->Load(window), RESULT_OK);
    backend.ClearLog();
  }
  C3DTextureDX81* Texture(uint32_t flags = 0, uint32_t key = 0) {
    auto* texture = static_cast<C3DTextureDX81*>(engine->CreateTexture(flags, key));
    EXPECT_NE(texture, nullptr);
    return texture;
  }
  // Before a first successful creation there is no device texture, and this gives null. Rows and
  // Paint do not check for it, so they need a texture that has been made.
  static const d3d::IDirect3DSurface8* Level(const C3DTextureDX81* texture) {
    return texture->GetDeviceTexture() != nullptr ? texture->GetDeviceTexture()->Level(0) : nullptr;
  }
  // Level 0's rows, each as many bytes as the width takes.
  static std::vector<std::vector<uint8_t>> Rows(const C3DTextureDX81* texture, uint32_t rowBytes) {
    const d3d::IDirect3DSurface8* level = Level(texture);
    std::vector<std::vector<uint8_t>> rows;
    for (uint32_t row = 0; row < level->Desc().Height; ++row) {
      // Rows are found by the pitch but cut at the bytes the width needs, so padding never enters
      // the comparison.
      const uint8_t* bits = level->Bits() + row * level->Pitch();
      rows.emplace_back(bits, bits + rowBytes);
    }
    return rows;
  }
  // Every byte of level 0 set to value.
  static void Paint(C3DTextureDX81* texture, uint8_t value) {
    d3d::D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->GetDeviceTexture()->LockRect(0, &locked, nullptr, 0), d3d::D3D_OK);
    // The whole pitch is painted, padding included, so that a later fill can be checked for
    // writing past a row's end.
    memset(locked.pBits, value, static_cast<size_t>(locked.Pitch) * Level(texture)->Desc().Height);
    ASSERT_EQ(texture->GetDeviceTexture()->UnlockRect(0), d3d::D3D_OK);
  }
  const d3d::LoggedCall* LastCall(CallKind kind) const {
    // Testing before decrementing lets the unsigned index run down to 0 without wrapping, and
    // covers an empty log.
    for (uint32_t i = backend.CallCount(); i-- > 0;) {
      if (backend.CallAt(i).kind == kind) return &backend.CallAt(i);
    }
    return nullptr;
  }
  // The value last given to the stage state (render state for stage -1); -1 when never set.
  int64_t Last(int32_t stage, uint32_t state) const {
    // The result is 64 bits wide so that -1 for "never set" differs from every 32-bit state value,
    // 0xFFFFFFFF included.
    for (uint32_t i = backend.CallCount(); i-- > 0;) {
      const d3d::LoggedCall& call = backend.CallAt(i);
      if (stage < 0 && call.kind == CallKind::SetRenderState && call.args[0] == state) return call.args[1];
      if (stage >= 0 && call.kind == CallKind::SetTextureStageState && call.args[0] == static_cast<uint32_t>(stage) &&
          call.args[1] == state) {
        return call.args[2];
      }
    }
    return -1;
  }
};

TEST_F(TextureDX81Test, SourceDepthsBecomeTopDownTexelsInAPaddedPitch) {
  // Three pixels a row, two rows, stored bottom row first.
  struct Case {
    uint8_t bitsPerPixel;
    uint32_t key;
    std::vector<uint8_t> pixels;
    uint32_t format, texelBytes;
    std::vector<std::vector<uint8_t>> rows;  // top-down
  };
  // In the two-byte format brightness comes first and alpha second. Grey 40 gives 40, 255 without
  // a key and 255, 40 under key 0x52, where the grey becomes coverage over white. 16-bit pixels
  // are copied as they are. For 24 and 32 bits red and blue change places, so 1, 2, 3 becomes 3,
  // 2, 1, with 255 or the source's fourth byte behind it.
  const Case cases[] = {
      {8, 0, {10, 20, 30, 40, 50, 60}, d3d::D3DFMT_A8L8, 2, {{40, 255, 50, 255, 60, 255}, {10, 255, 20, 255, 30, 255}}},
      {8, 0x52, {10, 20, 30, 40, 50, 60}, d3d::D3DFMT_A8L8, 2,
       {{255, 40, 255, 50, 255, 60}, {255, 10, 255, 20, 255, 30}}},
      {16, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, d3d::D3DFMT_A8L8, 2, {{7, 8, 9, 10, 11, 12}, {1, 2, 3, 4, 5, 6}}},
      {24, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 255, 0, 0, 0, 255, 0, 0, 0, 255}, d3d::D3DFMT_X8R8G8B8, 4,
       {{0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255}, {3, 2, 1, 255, 6, 5, 4, 255, 9, 8, 7, 255}}},
      {32, 0x52, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24},
       d3d::D3DFMT_A8R8G8B8, 4, {{15, 14, 13, 16, 19, 18, 17, 20, 23, 22, 21, 24}, {3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.bitsPerPixel) << " bits, key " << c.key);
    C3DTextureDX81* texture = Texture(0, c.key);
    ASSERT_EQ(texture->MakeFromRaw(3, 2, c.bitsPerPixel, c.pixels.data(), u"pic.tga"), RESULT_OK);
    const d3d::LoggedCall* made = LastCall(CallKind::CreateTexture);
    ASSERT_NE(made, nullptr);
    // The logged arguments are width, height, one level, no usage, format and pool.
    EXPECT_EQ(std::vector<uint32_t>(made->args, made->args + 6),
              (std::vector<uint32_t>{3, 2, 1, 0, c.format, d3d::D3DPOOL_MANAGED}));
    const uint32_t rowBytes = 3 * c.texelBytes;
    // This guards the test itself: without padding, neither the row stepping nor the padding check
    // below would prove anything.
    ASSERT_GT(Level(texture)->Pitch(), rowBytes) << "the pitch is padded";
    EXPECT_EQ(Rows(texture, rowBytes), c.rows);
    EXPECT_EQ(texture->GetWidth(), 3);
    EXPECT_EQ(texture->GetBitsPerPixel(), c.bitsPerPixel);
    EXPECT_EQ(std::u16string(texture->GetName()), u"pic.tga");

    // A refill writes the same texels and leaves the pitch's padding as it was.
    Paint(texture, 0xEE);
    // The painted bytes replaced every texel, so equal rows afterwards can only come from the
    // refill and not from the first load.
    ASSERT_EQ(texture->UpdateFromRaw(3, 2, c.bitsPerPixel, c.pixels.data()), RESULT_OK);
    EXPECT_EQ(Rows(texture, rowBytes), c.rows);
    const d3d::IDirect3DSurface8* level = Level(texture);
    for (uint32_t row = 0; row < 2; ++row) {
      for (uint32_t x = rowBytes; x < level->Pitch(); ++x) ASSERT_EQ(level->Bits()[row * level->Pitch() + x], 0xEE);
    }
    EXPECT_EQ(engine->DeleteTexture(texture, 1), RESULT_OK);
  }
  EXPECT_EQ(backend.FlagCount(), 0u);
}

TEST_F(TextureDX81Test, LongRowsOfEveryDepthBecomeTheSameTexelsAsShortOnes) {
  // Rows are converted several pixels at a time with the rest one by one: widths around that
  // step must give every texel the bytes of the one-pixel rule.
  const auto texelOf = [](const uint8_t* pixel, uint8_t bitsPerPixel, bool alphaKey) -> std::vector<uint8_t> {
    // This is the one-pixel rule written out independently of the loader, byte by byte in memory
    // order. The key matters only at 8 bits.
    switch (bitsPerPixel) {
      case 8: return alphaKey ? std::vector<uint8_t>{255, pixel[0]} : std::vector<uint8_t>{pixel[0], 255};
      case 16: return {pixel[0], pixel[1]};
      case 24: return {pixel[2], pixel[1], pixel[0], 255};
      default: return {pixel[2], pixel[1], pixel[0], pixel[3]};
    }
  };
  for (const uint8_t bitsPerPixel : {8, 16, 24, 32}) {
    for (const uint32_t key : {0u, 0x52u}) {
      for (const uint16_t width : {4, 5, 7, 33}) {
        SCOPED_TRACE(testing::Message() << int(bitsPerPixel) << " bits, key " << key << ", width " << width);
        const uint16_t height = 3;
        const uint32_t pixelBytes = bitsPerPixel / 8;
        std::vector<uint8_t> pixels(size_t{width} * height * pixelBytes);
        // The step 37 is odd, so the values repeat only after 256 bytes: 11, 48, 85 and so on.
        // Swapped or shifted neighbours therefore show up.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 37 + 11);
        std::vector<std::vector<uint8_t>> expected;
        for (uint32_t row = 0; row < height; ++row) {
          std::vector<uint8_t> texels;
          for (uint32_t column = 0; column < width; ++column) {
            // Rows are turned over: with height 3, row 0 reads source row 2. At width 5 and 24
            // bits, row 0, column 1 starts at byte (2 * 5 + 1) * 3 = 33.
            const uint8_t* pixel = pixels.data() + ((height - 1 - row) * width + column) * pixelBytes;
            // Bit 0x40 is the part of key 0x52 that sends grey to alpha; key 0 lacks it.
            const std::vector<uint8_t> texel = texelOf(pixel, bitsPerPixel, (key & 0x40) != 0);
            texels.insert(texels.end(), texel.begin(), texel.end());
          }
          expected.push_back(texels);
        }
        C3DTextureDX81* texture = Texture(0, key);
        ASSERT_EQ(texture->MakeFromRaw(width, height, bitsPerPixel, pixels.data(), nullptr), RESULT_OK);
        EXPECT_EQ(Rows(texture, static_cast<uint32_t>(expected[0].size())), expected);
        EXPECT_EQ(engine->DeleteTexture(texture, 1), RESULT_OK);
      }
    }
  }
}

TEST_F(TextureDX81Test, GetPixelReadsTheTexelUnderTheFractions) {
  const uint8_t pixels[] = {1, 2, 3, 4, 5, 6, 255, 0, 0, 0, 0, 255};  // 2 x 2, RGB, bottom row first
  C3DTextureDX81* texture = Texture();
  ASSERT_EQ(texture->MakeFromRaw(2, 2, 24, pixels, nullptr), RESULT_OK);
  // The source stores the bottom row first, so the top left texel is the third pixel, 255, 0, 0,
  // read back as opaque red.
  EXPECT_EQ(texture->GetPixel(0.0f, 0.0f), 0xFFFF0000u) << "top left";
  // 0.99 * 2 cuts down to column 1 and 0.5 * 2 gives row 1, the lower row, whose second pixel is
  // 4, 5, 6.
  EXPECT_EQ(texture->GetPixel(0.99f, 0.5f), 0xFF040506u);
  // Fractions run from 0 up to but not including 1. Anything else, NaN included, yields 0, which
  // no opaque texel can return.
  for (const float outside : {-0.1f, 1.0f, __builtin_nanf("")}) EXPECT_EQ(texture->GetPixel(outside, 0.0f), 0u);
}

TEST_F(TextureDX81Test, UnsupportedDepthsAndFailedCreationsKeepNoSize) {
  const uint8_t pixels[16] = {};
  C3DTextureDX81* texture = Texture();
  ASSERT_EQ(texture->MakeFromRaw(2, 2, 32, pixels, nullptr), RESULT_OK);
  d3d::IDirect3DTexture8* first = texture->GetDeviceTexture();
  // The depth is checked before anything is released, so the old texture, its size and the count
  // of creations stay as they were.
  for (const uint8_t depth : {0, 4, 12, 48}) {
    EXPECT_EQ(texture->MakeFromRaw(2, 2, depth, pixels, nullptr), RESULT_FAILED) << int(depth);
  }
  EXPECT_EQ(texture->GetDeviceTexture(), first) << "an unsupported depth changes nothing";
  EXPECT_EQ(texture->GetWidth(), 2);
  EXPECT_EQ(backend.CountOf(CallKind::CreateTexture), 1u);

  backend.Script(CallKind::CreateTexture, d3d::D3DERR_OUTOFMEMORY);
  EXPECT_EQ(texture->MakeFromRaw(4, 4, 8, pixels, nullptr), RESULT_FAILED);
  // With a supported depth the old device texture is given up before the new one is asked for, so
  // a refusal by the device leaves none at all.
  EXPECT_EQ(texture->GetDeviceTexture(), nullptr);
  EXPECT_FALSE(texture->HasSize()) << "the size of a texture the device did not make";
  // Size and depth match the refused creation, yet there is no device texture to fill.
  EXPECT_EQ(texture->UpdateFromRaw(4, 4, 8, pixels), RESULT_FAILED);

  // Lock and unlock failures of the fill.
  for (const CallKind kind : {CallKind::LockRect, CallKind::UnlockRect}) {
    backend.Script(kind, d3d::D3DERR_INVALIDCALL);
    EXPECT_EQ(texture->MakeFromRaw(2, 2, 8, pixels, nullptr), RESULT_FAILED);
    EXPECT_NE(texture->GetDeviceTexture(), nullptr);
    EXPECT_EQ(texture->GetWidth(), 2) << "the device texture exists, its pixels undefined";
  }
}

TEST_F(TextureDX81Test, UpdateFromRawRefusesAnotherSizeOrDepth) {
  // 256 bytes cover the largest size tried, so a case accepted by mistake would show up as a
  // failed check and not as a read past the source.
  const std::vector<uint8_t> pixels(8 * 8 * 4, 0x33);
  C3DTextureDX81* texture = Texture();
  ASSERT_EQ(texture->MakeFromRaw(4, 2, 24, pixels.data(), nullptr), RESULT_OK);
  Paint(texture, 0xEE);
  struct Case {
    uint16_t width, height;
    uint8_t bitsPerPixel;
  };
  // Larger and smaller values are tried for width and height separately, then other depths, so
  // that no single comparison can be dropped unnoticed. The last depth is not supported at all.
  const Case refused[] = {{8, 2, 24}, {4, 8, 24}, {2, 2, 24}, {4, 1, 24}, {4, 2, 32}, {4, 2, 8}, {4, 2, 12}};
  backend.ClearLog();
  for (const Case& c : refused) {
    EXPECT_EQ(texture->UpdateFromRaw(c.width, c.height, c.bitsPerPixel, pixels.data()), RESULT_FAILED)
        << c.width << " x " << c.height << " x " << int(c.bitsPerPixel);
  }
  EXPECT_EQ(texture->UpdateFromRaw(4, 2, 24, nullptr), RESULT_FAILED);
  // The refusal comes before the lock, so the device is not troubled and the painted bytes
  // survive.
  EXPECT_EQ(backend.CountOf(CallKind::LockRect), 0u) << "nothing written";
  EXPECT_EQ(Rows(texture, 16)[0], std::vector<uint8_t>(16, 0xEE));
  EXPECT_EQ(texture->UpdateFromRaw(4, 2, 24, pixels.data()), RESULT_OK);
  // Row 1 shows that the accepted update went past the first row, and the fourth byte is filled
  // with 255 because a 24-bit source has no alpha.
  EXPECT_EQ(Rows(texture, 4)[1], (std::vector<uint8_t>{0x33, 0x33, 0x33, 0xFF}));
}

TEST_F(TextureDX81Test, FillsClipToTheLevelTheDeviceMade) {
  // The fixture is started afresh because the preset must be in place before the engine loads, and
  // this class's SetUp would load it too early.
  TearDown();
  DX81Fixture::SetUp();
  backend.SetCapsPreset(d3d::CapsPreset::SmallTextures);
  ASSERT_EQ(engine->Load(window), RESULT_OK);
  // 260 x 258 grey pixels, each the low byte of row * 7 + column, bottom row first.
  const uint16_t width = 260, height = 258;
  std::vector<uint8_t> pixels(width * height);
  for (uint32_t row = 0; row < height; ++row) {
    // Neighbouring columns differ by 1 and rows by 7, so a fill that starts at the wrong row or
    // steps by the clipped width gives other bytes.
    for (uint32_t column = 0; column < width; ++column) pixels[row * width + column] = uint8_t(row * 7 + column);
  }
  C3DTextureDX81* texture = Texture();
  ASSERT_EQ(texture->MakeFromRaw(width, height, 8, pixels.data(), nullptr), RESULT_OK);
  // The level is fetched once and also read after the update, which relies on the refill keeping
  // the same device texture.
  const d3d::IDirect3DSurface8* level = Level(texture);
  ASSERT_EQ(level->Desc().Width, 256u);
  ASSERT_EQ(level->Desc().Height, 256u);
  EXPECT_EQ(texture->GetWidth(), width) << "the texture keeps the image's size";
  const auto expectTexels = [&](uint8_t offset) {
    for (const uint32_t row : {0u, 1u, 255u}) {
      for (const uint32_t column : {0u, 255u}) {
        // Rows are counted from the image's real top, not the clipped height: row 0 reads source
        // row 257 and row 255 reads source row 2. The two lowest source rows and the last four
        // columns are lost. The first texel is 257 * 7 = 1799, low byte 7.
        const uint32_t source = height - 1 - row;
        EXPECT_EQ(level->Bits()[row * level->Pitch() + column * 2], uint8_t(source * 7 + column + offset))
            << row << ", " << column;
      }
    }
  };
  expectTexels(0);
  // Pixels at 255 wrap to 0, and the cast in the expected value wraps the same way.
  for (uint8_t& pixel : pixels) ++pixel;
  ASSERT_EQ(texture->UpdateFromRaw(width, height, 8, pixels.data()), RESULT_OK);
  expectTexels(1);
  EXPECT_EQ(backend.FlagCount(), 0u);
}

TEST_F(TextureDX81Test, FlagsAndKeysChooseTheStageStates) {
  // The world's switch must be on, or the rows that expect alpha could not pass.
  Data().alphaFlag = 1;
  constexpr uint32_t kWrap = d3d::D3DTADDRESS_WRAP, kClamp = d3d::D3DTADDRESS_CLAMP;
  constexpr uint32_t kPoint = d3d::D3DTEXF_POINT, kLinear = d3d::D3DTEXF_LINEAR;
  struct Case {
    uint32_t flags, key, renderFlags;
    uint32_t alpha, addressU, addressV, minFilter, magFilter;
  };
  // In these rows alpha needs both key bit 0x40 and render flag 0x8. Flag 0x2 wraps u and 0x4
  // wraps v, the rest clamps. Key 0x20 by itself gives anisotropic magnification; adding 0x10 or
  // 0x400 returns it to linear, adding 0x8 makes it point.
  const Case cases[] = {
      {0x0, 0x52, 0x8, 1, kClamp, kClamp, kLinear, kLinear},
      {0x6, 0xD2, 0x8, 1, kWrap, kWrap, kLinear, kLinear},
      {0x2, 0x52, 0x0, 0, kWrap, kClamp, kLinear, kLinear},
      {0x4, 0x12, 0x8, 0, kClamp, kWrap, kLinear, kLinear},
      {0x0, 0x09, 0x8, 0, kClamp, kClamp, kPoint, kPoint},
      {0x0, 0x20, 0x0, 0, kClamp, kClamp, kLinear, d3d::D3DTEXF_ANISOTROPIC},
      {0x0, 0x30, 0x0, 0, kClamp, kClamp, kLinear, kLinear},
      {0x0, 0x420, 0x0, 0, kClamp, kClamp, kLinear, kLinear},
      {0x0, 0x28, 0x0, 0, kClamp, kClamp, kLinear, kPoint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << ", key " << c.key << ", render " << c.renderFlags);
    C3DTextureDX81* texture = Texture(c.flags, c.key);
    backend.ClearLog();
    // Stage 1 is used because a stage number that was ignored would end up at 0 and be caught
    // below.
    texture->ApplyStates(c.renderFlags, 1);
    EXPECT_EQ(Last(-1, d3d::D3DRS_ALPHATESTENABLE), c.alpha);
    EXPECT_EQ(Last(-1, d3d::D3DRS_ALPHABLENDENABLE), c.alpha);
    EXPECT_EQ(Last(1, d3d::D3DTSS_ADDRESSU), c.addressU);
    EXPECT_EQ(Last(1, d3d::D3DTSS_ADDRESSV), c.addressV);
    EXPECT_EQ(Last(1, d3d::D3DTSS_MINFILTER), c.minFilter);
    EXPECT_EQ(Last(1, d3d::D3DTSS_MAGFILTER), c.magFilter);
    // The mip filter is expected to follow the magnification filter, anisotropic included, so the
    // table has no column for it.
    EXPECT_EQ(Last(1, d3d::D3DTSS_MIPFILTER), c.magFilter);
    EXPECT_EQ(Last(0, d3d::D3DTSS_MINFILTER), -1) << "only the stage asked for";
    // Binding comes last, after the states. No image was loaded, so the device texture is null and
    // the stage is expected to hold none.
    ASSERT_EQ(backend.CallAt(backend.CallCount() - 1).kind, CallKind::SetTexture);
    EXPECT_EQ(Device()->State().textures[1], texture->GetDeviceTexture());
    EXPECT_EQ(engine->DeleteTexture(texture, 1), RESULT_OK);
  }
  // The world's alpha switch turns alpha off for every key.
  Data().alphaFlag = 0;
  C3DTextureDX81* texture = Texture(0, 0x52);
  // Key and render flag are those of the first row, which switched alpha on, so only the world's
  // switch can make the difference.
  texture->ApplyStates(0x8, 0);
  EXPECT_EQ(Last(-1, d3d::D3DRS_ALPHABLENDENABLE), 0);
  EXPECT_EQ(backend.FlagCount(), 0u);
}

TEST_F(TextureDX81Test, KeysAndConstantColourChooseOperationsAndBlending) {
  constexpr uint32_t kCurrent = d3d::D3DTA_CURRENT, kTexture = d3d::D3DTA_TEXTURE;
  constexpr uint32_t kModulate = d3d::D3DTOP_MODULATE;
  struct Operation {
    // Argument 0 enters only operations with three inputs, such as multiply-add; it is checked for
    // the others too because the code sets it every time.
    uint32_t op, arg0, arg1, arg2;
  };
  struct Case {
    uint32_t key, renderFlags;
    Operation color, alpha;
    uint32_t sourceBlend, destinationBlend;
  };
  const Operation modulate = {kModulate, kCurrent, kTexture, d3d::D3DTA_DIFFUSE};
  const Operation factor = {kModulate, kCurrent, kTexture, d3d::D3DTA_TFACTOR};
  // Key 0x252 computes current + texture * (1 - diffuse) and disables the alpha operation; 0x352
  // returns to the plain product. Render flag 0x20000 puts the constant colour in place of the
  // diffuse one and overrides the multiply-add. For 0xD2 it also doubles the alpha product and
  // lets source alpha scale what is added.
  const Case cases[] = {
      {0x52, 0, modulate, modulate, d3d::D3DBLEND_SRCALPHA, d3d::D3DBLEND_INVSRCALPHA},
      {0x352, 0, modulate, modulate, d3d::D3DBLEND_SRCALPHA, d3d::D3DBLEND_INVSRCALPHA},
      {0x252, 0,
       {d3d::D3DTOP_MULTIPLYADD, kCurrent, kTexture, d3d::D3DTA_DIFFUSE | d3d::D3DTA_COMPLEMENT},
       {d3d::D3DTOP_DISABLE, kCurrent, kTexture, kCurrent}, d3d::D3DBLEND_SRCALPHA, d3d::D3DBLEND_INVSRCALPHA},
      {0xD2, 0, modulate, modulate, d3d::D3DBLEND_ONE, d3d::D3DBLEND_ONE},
      {0x252, 0x20000, factor, factor, d3d::D3DBLEND_SRCALPHA, d3d::D3DBLEND_INVSRCALPHA},
      {0xD2, 0x20000, factor, {d3d::D3DTOP_MODULATE2X, kCurrent, kTexture, d3d::D3DTA_TFACTOR}, d3d::D3DBLEND_SRCALPHA,
       d3d::D3DBLEND_ONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << ", render " << c.renderFlags);
    C3DTextureDX81* texture = Texture(0, c.key);
    backend.ClearLog();
    texture->ApplyStates(c.renderFlags, 0);
    EXPECT_EQ(Last(0, d3d::D3DTSS_COLOROP), c.color.op);
    EXPECT_EQ(Last(0, d3d::D3DTSS_COLORARG0), c.color.arg0);
    EXPECT_EQ(Last(0, d3d::D3DTSS_COLORARG1), c.color.arg1);
    EXPECT_EQ(Last(0, d3d::D3DTSS_COLORARG2), c.color.arg2);
    EXPECT_EQ(Last(0, d3d::D3DTSS_ALPHAOP), c.alpha.op);
    EXPECT_EQ(Last(0, d3d::D3DTSS_ALPHAARG0), c.alpha.arg0);
    EXPECT_EQ(Last(0, d3d::D3DTSS_ALPHAARG1), c.alpha.arg1);
    EXPECT_EQ(Last(0, d3d::D3DTSS_ALPHAARG2), c.alpha.arg2);
    // None of the cases has render flag 0x8, so the blend factors are expected even when the
    // caller has not asked for alpha.
    EXPECT_EQ(Last(-1, d3d::D3DRS_SRCBLEND), c.sourceBlend);
    EXPECT_EQ(Last(-1, d3d::D3DRS_DESTBLEND), c.destinationBlend);
    EXPECT_EQ(engine->DeleteTexture(texture, 1), RESULT_OK);
  }
  EXPECT_EQ(backend.FlagCount(), 0u);
}

TEST_F(TextureDX81Test, AScreenQuadDrawsAFontPageBlendedAndARefillReachesTheNextDraw) {
  Data().alphaFlag = 1;
  C3DObject* quad = engine->CreateObject(kObjectLayoutScreen, kRenderStates | kRenderTexture0 | kRenderAlphaBlend);
  ASSERT_NE(quad, nullptr);
  ASSERT_EQ(quad->Create(1, 4, 4), RESULT_OK);
  // Vertices, indices and the group are written between Lock and Unlock, before the first render.
  quad->Lock();
  for (uint32_t v = 0; v < 4; ++v) {
    // Bit 0 of the number picks the column and bit 1 the row: vertices 0 to 3 lie at (0, 0), (8,
    // 0), (0, 8) and (8, 8), the order a strip needs for two triangles.
    quad->SetVertex(v, float(v & 1) * 8, float(v >> 1) * 8, 0.0f, 0xFFFFFFFF, float(v & 1), float(v >> 1), 0.0f, 0.0f,
                    -1.0f, 0);
  }
  quad->SetIndicesRange(0, 4);
  quad->SetGroup(0, 0, 4, 0, 4, 2, kPrimitiveTriangleStrip, kCullNone, -1);
  quad->Unlock(1);
  // An 8-bit glyph page under the loaders' font key.
  const uint8_t glyph[4] = {0, 255, 255, 0};
  // This key turns the grey into alpha over white, so glyph pixels of 255 are opaque and those of
  // 0 invisible.
  C3DTextureDX81* page = Texture(0, 0x52);
  ASSERT_EQ(page->MakeFromRaw(2, 2, 8, glyph, nullptr), RESULT_OK);
  quad->SetGroupTexture(page, 0, 0);

  // The lambda returns a value, so it uses EXPECT; ASSERT would need a void return. It draws a
  // full scene each time and then reads the top left texel.
  const auto drawn = [&]() {
    EXPECT_EQ(engine->BeginScene(), RESULT_OK);
    quad->Render();
    const d3d::DeviceState& state = Device()->State();
    // The texture is attached to the quad only once, before either draw, so the second call shows
    // that the refill kept the quad and the page joined.
    EXPECT_EQ(state.textures[0], page->GetDeviceTexture());
    EXPECT_EQ(state.renderStates[d3d::D3DRS_ALPHABLENDENABLE], 1u);
    EXPECT_EQ(state.renderStates[d3d::D3DRS_SRCBLEND], d3d::D3DBLEND_SRCALPHA);
    EXPECT_EQ(state.renderStates[d3d::D3DRS_DESTBLEND], d3d::D3DBLEND_INVSRCALPHA);
    EXPECT_EQ(engine->EndScene(), RESULT_OK);
    return page->GetPixel(0.0f, 0.0f);
  };
  // The stored rows are 0, 255 and then 255, 0. The second is the top one, so its first pixel has
  // alpha 255.
  EXPECT_EQ(drawn(), 0xFFFFFFFFu) << "the top row's first pixel is glyph coverage over white";
  const uint8_t cleared[4] = {0, 0, 0, 0};
  ASSERT_EQ(page->UpdateFromRaw(2, 2, 8, cleared), RESULT_OK);
  // Coverage 0 clears only the alpha; the colour stays white.
  EXPECT_EQ(drawn(), 0x00FFFFFFu);
  EXPECT_EQ(backend.FlagCount(), 0u);
}

TEST_F(TextureDX81Test, CopyFromScreenScalesThePictureIntoTheTexture) {
  // Magenta differs from the black image in two channels, so a texel shows at once whether the
  // copy arrived.
  Data().clearColor = 0xFFFF00FF;
  const std::vector<uint8_t> pixels(16 * 8 * 3, 0);
  C3DTextureDX81* texture = Texture();
  // The target is never created by the copy: without a device texture to receive the picture the
  // call fails.
  EXPECT_EQ(texture->CopyFromScreen(0, 1, 0, 0), RESULT_FAILED) << "no device texture yet";
  ASSERT_EQ(texture->MakeFromRaw(16, 8, 24, pixels.data(), nullptr), RESULT_OK);
  ASSERT_EQ(engine->Clear(), RESULT_OK);
  backend.ClearLog();
  ASSERT_EQ(texture->CopyFromScreen(0, 1, 0, 0), RESULT_OK);
  const d3d::LoggedCall* copy = LastCall(CallKind::LoadSurfaceFromSurface);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->args[0], 0x80004u);
  // The texture keeps its 16 x 8 size; the picture is scaled to fit it, not the other way round.
  EXPECT_EQ(texture->GetWidth(), 16);
  EXPECT_EQ(texture->GetPixel(0.5f, 0.5f), 0xFFFF00FFu);
  backend.Script(CallKind::LoadSurfaceFromSurface, d3d::D3DERR_INVALIDCALL);
  EXPECT_EQ(texture->CopyFromScreen(0, 1, 0, 0), RESULT_FAILED);
  // The first scripted failure hits the copy itself, this one an earlier step, the fetching of the
  // target surface. Each leaves by another path with different surfaces to give back.
  backend.Script(CallKind::GetSurfaceLevel, d3d::D3DERR_INVALIDCALL);
  EXPECT_EQ(texture->CopyFromScreen(0, 1, 0, 0), RESULT_FAILED);
  // Every surface taken was given back: the device goes with its last reference at release.
  EXPECT_EQ(engine->DeleteTexture(texture, 1), RESULT_OK);
  // A surface reference kept by either failed call would hold the device alive, and the count of
  // destroyed devices would stay 0.
  EXPECT_EQ(engine->Release(), RESULT_OK);
  EXPECT_EQ(backend.CountOf(CallKind::DestroyDevice), 1u);
}

TEST_F(TextureDX81Test, FactoryReportsAllocationFailureAndDeleteDropsTheDeviceTexture) {
  MemoryFailNthAllocation(1);
  EXPECT_EQ(engine->CreateTexture(0, 0x52), nullptr);
  // The planned failure is switched off before the next texture is made, which would otherwise
  // depend on it.
  MemoryFailNthAllocation(0);
  EXPECT_EQ(Data().lastResult, RESULT_OUT_OF_MEMORY);
  const uint8_t pixels[4] = {};
  C3DTextureDX81* texture = Texture(0x7, 0xD2);
  EXPECT_EQ(texture->GetFlags(), 0x7u);
  EXPECT_EQ(texture->GetKey(), 0xD2u);
  ASSERT_EQ(texture->MakeFromRaw(2, 2, 8, pixels, nullptr), RESULT_OK);
  backend.ClearLog();
  EXPECT_EQ(engine->DeleteTexture(texture, 1), RESULT_OK);
  // Exactly one destruction: the wrapper gives up its device texture once, and no other reference
  // keeps it.
  EXPECT_EQ(backend.CountOf(CallKind::DestroyTexture), 1u);
}

}  // namespace
