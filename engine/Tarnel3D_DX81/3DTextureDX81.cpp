/*
 * Converts raw image rows into the texels of a managed Direct3D texture and sets the device states
 * for drawing with it. MakeFromRaw picks a format from the source depth, creates the level and
 * passes the pixels to Fill; UpdateFromRaw sends later pictures of the same size and depth through
 * the same Fill. The key must be in place before a fill, since its alpha bit decides how 8-bit
 * pixels are stored, and changing it later does not convert texels already written. ApplyStates
 * reads the same key at draw time, and GetPixel reads a stored texel back.
 */
#include "Tarnel3D_DX81/3DTextureDX81.h"

#include <bit>
#include <cstring>

#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D_DX81/RenderDeviceDX81.h"
#include "platform/d3d8/D3DX8.h"

namespace d3d = platform::d3d8;

namespace {

// Key bits this class reads.
constexpr uint32_t kKeyMinPoint = 0x1;
constexpr uint32_t kKeyMagPoint = 0x8;
constexpr uint32_t kKeyMagLinear = 0x10;
constexpr uint32_t kKeyAnisotropic = 0x20;
constexpr uint32_t kKeyAlpha = 0x40;
constexpr uint32_t kKeyAdditive = 0x80;
constexpr uint32_t kKeyModulate = 0x100;
constexpr uint32_t kKeyMultiplyAdd = 0x200;
constexpr uint32_t kKeyProjected = 0x400;

// Render flags of the drawing object that take part.
constexpr uint32_t kRenderAlpha = 0x8;
constexpr uint32_t kRenderConstantColor = 0x20000;

// The triangle filter does the scaling when the render target and the level differ in size;
// dithering softens the loss when the level has less colour depth.
constexpr uint32_t kCopyFilter = d3d::D3DX_FILTER_TRIANGLE | d3d::D3DX_FILTER_DITHER;

// The device format and texel size of a source depth; false for any depth but 8, 16, 24 and 32.
bool ChooseFormat(uint8_t bitsPerPixel, d3d::D3DFORMAT* format, uint32_t* texelBytes) {
  switch (bitsPerPixel) {
    case 8:
    case 16:
      *format = d3d::D3DFMT_A8L8;
      *texelBytes = 2;
      return true;
    case 24:
      *format = d3d::D3DFMT_X8R8G8B8;
      *texelBytes = 4;
      return true;
    case 32:
      *format = d3d::D3DFMT_A8R8G8B8;
      *texelBytes = 4;
      return true;
    default:
      return false;
  }
}

// An 8-bit pixel under the alpha key is coverage (a font page's glyph), so it becomes white with
// the pixel as alpha, as the OpenGL renderer reads it; otherwise it is opaque luminance.
void WriteGreyRow(const uint8_t* source, uint32_t count, bool alphaKey, uint8_t* texel) {
  uint8_t* grey = texel + (alphaKey ? 1 : 0);
  uint8_t* opaque = texel + (alphaKey ? 0 : 1);
  for (uint32_t i = 0; i < count; ++i) {
    grey[2 * i] = source[i];
    opaque[2 * i] = 0xFF;
  }
}

// The source is in R, G, B order and the texel in B, G, R, X order: 10 20 30 becomes 30 20 10 FF.
void WriteRgbRow(const uint8_t* source, uint32_t count, uint8_t* texel) {
  for (uint32_t i = 0; i < count; ++i, source += 3, texel += 4) {
    texel[0] = source[2];
    texel[1] = source[1];
    texel[2] = source[0];
    texel[3] = 0xFF;
  }
}

// Four pixels at a time as 32-bit lanes, R and B swapped in each; the lanes hold the bytes in
// memory order only on a little-endian machine.
static_assert(std::endian::native == std::endian::little);
using FourPixels = uint32_t __attribute__((vector_size(16)));

void WriteRgbaRow(const uint8_t* source, uint32_t count, uint8_t* texel) {
  uint32_t i = 0;
  // A row of 10 pixels takes two rounds here and leaves 2 pixels for the loop below. The copies
  // through memcpy keep the row pointers free of any 16-byte alignment requirement.
  for (; i + 4 <= count; i += 4, source += sizeof(FourPixels), texel += sizeof(FourPixels)) {
    FourPixels pixels;
    memcpy(&pixels, source, sizeof pixels);
    // Green and alpha stay, red and blue change places. Bytes 11 22 33 44 load as 0x44332211; the
    // three parts are 0x44002200, 0x33 and 0x110000, giving 0x44112233, stored as 33 22 11 44.
    pixels = (pixels & 0xFF00FF00u) | ((pixels >> 16) & 0xFFu) | ((pixels & 0xFFu) << 16);
    memcpy(texel, &pixels, sizeof pixels);
  }
  for (; i < count; ++i, source += 4, texel += 4) {
    texel[0] = source[2];
    texel[1] = source[1];
    texel[2] = source[0];
    texel[3] = source[3];
  }
}

// One row of source pixels as the texels of their format, each depth in a loop of its own: a
// fill is one plain pass over the image.
void WriteRow(const uint8_t* source, uint32_t count, uint8_t bitsPerPixel, bool alphaKey, uint8_t* texel) {
  switch (bitsPerPixel) {
    case 8: WriteGreyRow(source, count, alphaKey, texel); return;
    // The source pairs are copied as they are, so their first byte is read as luminance and their
    // second as alpha; the alpha key plays no part.
    case 16: memcpy(texel, source, static_cast<size_t>(count) * 2); return;
    case 24: WriteRgbRow(source, count, texel); return;
    // Only 32 bits gets here, because Fill has already turned away depths that ChooseFormat does
    // not know.
    default: WriteRgbaRow(source, count, texel); return;
  }
}

// A texel of the level's format as 0xAARRGGBB.
uint32_t ReadTexel(const uint8_t* texel, d3d::D3DFORMAT format) {
  switch (format) {
    case d3d::D3DFMT_A8L8:
      return static_cast<uint32_t>(texel[1]) << 24 | static_cast<uint32_t>(texel[0]) * 0x010101u;
    case d3d::D3DFMT_X8R8G8B8:
      return 0xFF000000u | static_cast<uint32_t>(texel[2]) << 16 | static_cast<uint32_t>(texel[1]) << 8 | texel[0];
    case d3d::D3DFMT_A8R8G8B8:
      return static_cast<uint32_t>(texel[3]) << 24 | static_cast<uint32_t>(texel[2]) << 16 |
             static_cast<uint32_t>(texel[1]) << 8 | texel[0];
    default:
      return 0;
  }
}

uint32_t Smaller(uint32_t a, uint32_t b) { return a < b ? a : b; }

// The magnification and mip filter of a key.
uint32_t MagFilter(uint32_t key) {
  if ((key & kKeyMagPoint) != 0) return d3d::D3DTEXF_POINT;
  if ((key & kKeyMagLinear) != 0) return d3d::D3DTEXF_LINEAR;
  if ((key & kKeyAnisotropic) != 0 && (key & kKeyProjected) == 0) return d3d::D3DTEXF_ANISOTROPIC;
  return d3d::D3DTEXF_LINEAR;
}

// One colour or alpha operation of a stage. Modulate multiplies arg1 by arg2 and ignores arg0;
// multiply-add is arg0 plus arg1 times arg2.
struct StageOperation {
  uint32_t op, arg0, arg1, arg2;
};

void SetColorOperation(d3d::IDirect3DDevice8* device, uint32_t stage, const StageOperation& color) {
  device->SetTextureStageState(stage, d3d::D3DTSS_COLOROP, color.op);
  device->SetTextureStageState(stage, d3d::D3DTSS_COLORARG0, color.arg0);
  device->SetTextureStageState(stage, d3d::D3DTSS_COLORARG1, color.arg1);
  device->SetTextureStageState(stage, d3d::D3DTSS_COLORARG2, color.arg2);
}

void SetAlphaOperation(d3d::IDirect3DDevice8* device, uint32_t stage, const StageOperation& alpha) {
  device->SetTextureStageState(stage, d3d::D3DTSS_ALPHAOP, alpha.op);
  device->SetTextureStageState(stage, d3d::D3DTSS_ALPHAARG0, alpha.arg0);
  device->SetTextureStageState(stage, d3d::D3DTSS_ALPHAARG1, alpha.arg1);
  device->SetTextureStageState(stage, d3d::D3DTSS_ALPHAARG2, alpha.arg2);
}

}  // namespace

C3DTextureDX81::~C3DTextureDX81() { ReleaseTexture(); }

void C3DTextureDX81::ReleaseTexture() {
  if (m_pTexture != nullptr) m_pTexture->Release();
  m_pTexture = nullptr;
}

TResult C3DTextureDX81::Release() {
  const TResult result = C3DTexture::Release();
  // The device texture goes even when the base class reports a failure, so m_pTexture is null
  // after each Release.
  ReleaseTexture();
  return Failed(result) ? RESULT_FAILED : RESULT_OK;
}

TResult C3DTextureDX81::MakeFromRaw(uint16_t width, uint16_t height, uint8_t bitsPerPixel, const uint8_t* pixels,
                                    const char16_t* name) {
  d3d::D3DFORMAT format = d3d::D3DFMT_UNKNOWN;
  uint32_t texelBytes = 0;
  // The depth is checked before Release so that an unsupported one leaves the present texture
  // usable. The later failures, such as a zero side or a missing device, come after the old
  // texture is gone.
  if (!ChooseFormat(bitsPerPixel, &format, &texelBytes)) return RESULT_FAILED;
  Release();
  RenderDeviceDX81* block = RenderDeviceOf(m_pWorld);
  if (block == nullptr || block->device == nullptr || width == 0 || height == 0) return RESULT_FAILED;
  // The device makes no level beyond its limits; the part of the image that fits is kept, as the
  // utility library would shrink the request.
  uint32_t levelWidth = width;
  uint32_t levelHeight = height;
  // A limit of 0 counts as no limit. An image 4096 wide on a device limited to 2048 gets a level
  // 2048 wide, and Fill then leaves out the right half.
  if (block->caps.MaxTextureWidth != 0) levelWidth = Smaller(levelWidth, block->caps.MaxTextureWidth);
  if (block->caps.MaxTextureHeight != 0) levelHeight = Smaller(levelHeight, block->caps.MaxTextureHeight);
  // The utility library may adjust the size or format to what the device supports, which is why
  // Fill asks the level for its real description. One level is requested, without smaller mip
  // levels.
  if (d3d::D3DXCreateTexture(block->device, levelWidth, levelHeight, 1, 0, format, d3d::D3DPOOL_MANAGED,
                             &m_pTexture) < 0) {
    m_pTexture = nullptr;
    return RESULT_FAILED;
  }
  // These are the source's measures, not the level's, which may be smaller; UpdateFromRaw compares
  // the caller's picture with them.
  m_bitsPerPixel = bitsPerPixel;
  m_width = width;
  m_height = height;
  // Without pixels the texture is made to be filled later (a video's frames).
  if (pixels != nullptr && Failed(Fill(width, height, bitsPerPixel, pixels))) return RESULT_FAILED;
  return C3DTexture::MakeFromRaw(width, height, bitsPerPixel, pixels, name);
}

TResult C3DTextureDX81::UpdateFromRaw(uint16_t width, uint16_t height, uint8_t bitsPerPixel, const uint8_t* pixels) {
  if (m_pTexture == nullptr || pixels == nullptr || width != m_width || height != m_height ||
      bitsPerPixel != m_bitsPerPixel) {
    return RESULT_FAILED;
  }
  return Fill(width, height, bitsPerPixel, pixels);
}

// Both callers make sure that the texture exists and the pixels are not null, since neither is
// checked here. The pixels must cover the full width and height, even where the level holds less.
TResult C3DTextureDX81::Fill(uint16_t width, uint16_t height, uint8_t bitsPerPixel, const uint8_t* pixels) {
  d3d::D3DFORMAT format = d3d::D3DFMT_UNKNOWN;
  uint32_t texelBytes = 0;
  d3d::D3DSURFACE_DESC desc{};
  if (!ChooseFormat(bitsPerPixel, &format, &texelBytes) || m_pTexture->GetLevelDesc(0, &desc) < 0 ||
      desc.Format != format) {
    return RESULT_FAILED;
  }
  d3d::D3DLOCKED_RECT locked{};
  if (m_pTexture->LockRect(0, &locked, nullptr, 0) < 0) return RESULT_FAILED;
  // Only the part of the image that the level holds is written.
  const uint32_t columns = Smaller(width, desc.Width);
  const uint32_t rows = Smaller(height, desc.Height);
  const uint64_t sourcePixelBytes = bitsPerPixel / 8u;
  // Source rows follow each other without padding: 3 pixels of 24 bits make a pitch of 9 bytes,
  // not 12.
  const uint64_t sourcePitch = width * sourcePixelBytes;
  // A row must fit into the level's pitch, or writing it would run into the next row. A failed
  // check still goes on to the unlock below.
  bool written = locked.pBits != nullptr && locked.Pitch > 0 &&
                 static_cast<uint64_t>(locked.Pitch) >= static_cast<uint64_t>(columns) * texelBytes;
  if (written) {
    const bool alphaKey = (m_key & kKeyAlpha) != 0;
    uint8_t* level = static_cast<uint8_t*>(locked.pBits);
    // For an image 4 rows high, level row 0 takes source row 3. If the level has only 2 rows,
    // source rows 3 and 2 are used, which is the top of the picture. The level's pitch may be
    // wider than its texels, so each row starts from it.
    for (uint32_t row = 0; row < rows; ++row) {
      // The source is stored bottom-up, the level top-down.
      const uint8_t* source = pixels + (height - 1u - row) * sourcePitch;
      WriteRow(source, columns, bitsPerPixel, alphaKey,
               level + static_cast<uint64_t>(row) * static_cast<uint64_t>(locked.Pitch));
    }
  }
  if (m_pTexture->UnlockRect(0) < 0) written = false;
  return written ? RESULT_OK : RESULT_FAILED;
}

void C3DTextureDX81::ApplyStates(uint32_t renderFlags, uint32_t stage) {
  d3d::IDirect3DDevice8* device = DeviceOf(m_pWorld);
  if (device == nullptr) return;
  const uint32_t key = m_key;
  // Blending needs the object's flag, the key's alpha bit and the world's alpha flag together. The
  // blend factors further down are set in any case but have no effect while this is 0.
  const uint32_t alpha =
      (renderFlags & kRenderAlpha) != 0 && (key & kKeyAlpha) != 0 && m_pWorld->alphaFlag != 0 ? 1 : 0;
  device->SetRenderState(d3d::D3DRS_ALPHATESTENABLE, alpha);
  device->SetRenderState(d3d::D3DRS_ALPHABLENDENABLE, alpha);

  const bool constantColor = (renderFlags & kRenderConstantColor) != 0;
  if (constantColor) {
    // The texture factor takes the place of the diffuse colour, and the key's modulate and
    // multiply-add bits are passed over. The factor's value is not set here, so the device's
    // current one applies.
    const StageOperation factor = {d3d::D3DTOP_MODULATE, d3d::D3DTA_CURRENT, d3d::D3DTA_TEXTURE, d3d::D3DTA_TFACTOR};
    SetAlphaOperation(device, stage, factor);
    SetColorOperation(device, stage, factor);
  } else if ((key & kKeyModulate) != 0 || (key & kKeyMultiplyAdd) == 0) {
    // Modulate is also the default: multiply-add is reached only when its own bit is set and the
    // modulate bit is not.
    const StageOperation modulate = {d3d::D3DTOP_MODULATE, d3d::D3DTA_CURRENT, d3d::D3DTA_TEXTURE,
                                     d3d::D3DTA_DIFFUSE};
    SetColorOperation(device, stage, modulate);
    SetAlphaOperation(device, stage, modulate);
  } else {
    // The texture is added where the diffuse colour is dark: current 0.3, texture 0.5 and diffuse
    // 0.8 give 0.3 + 0.5 * 0.2 = 0.4.
    SetColorOperation(device, stage,
                      {d3d::D3DTOP_MULTIPLYADD, d3d::D3DTA_CURRENT, d3d::D3DTA_TEXTURE,
                       d3d::D3DTA_DIFFUSE | d3d::D3DTA_COMPLEMENT});
    SetAlphaOperation(device, stage,
                      {d3d::D3DTOP_DISABLE, d3d::D3DTA_CURRENT, d3d::D3DTA_TEXTURE, d3d::D3DTA_CURRENT});
  }

  if ((key & kKeyAdditive) != 0) {
    device->SetRenderState(d3d::D3DRS_SRCBLEND, d3d::D3DBLEND_ONE);
    device->SetRenderState(d3d::D3DRS_DESTBLEND, d3d::D3DBLEND_ONE);
    if (constantColor) {
      // With a constant colour the added light is scaled by alpha, so the factor's alpha can fade
      // it. Alpha is doubled below: an opaque texel with a factor alpha of 0.5 already adds at
      // full strength.
      device->SetRenderState(d3d::D3DRS_SRCBLEND, d3d::D3DBLEND_SRCALPHA);
      device->SetRenderState(d3d::D3DRS_DESTBLEND, d3d::D3DBLEND_ONE);
      device->SetTextureStageState(stage, d3d::D3DTSS_ALPHAOP, d3d::D3DTOP_MODULATE2X);
      device->SetTextureStageState(stage, d3d::D3DTSS_COLOROP, d3d::D3DTOP_MODULATE);
    }
  } else {
    device->SetRenderState(d3d::D3DRS_SRCBLEND, d3d::D3DBLEND_SRCALPHA);
    device->SetRenderState(d3d::D3DRS_DESTBLEND, d3d::D3DBLEND_INVSRCALPHA);
  }

  device->SetTextureStageState(stage, d3d::D3DTSS_ADDRESSU,
                               (m_flags & kTextureWrapU) != 0 ? d3d::D3DTADDRESS_WRAP : d3d::D3DTADDRESS_CLAMP);
  device->SetTextureStageState(stage, d3d::D3DTSS_ADDRESSV,
                               (m_flags & kTextureWrapV) != 0 ? d3d::D3DTADDRESS_WRAP : d3d::D3DTADDRESS_CLAMP);
  device->SetTextureStageState(stage, d3d::D3DTSS_MINFILTER,
                               (key & kKeyMinPoint) != 0 ? d3d::D3DTEXF_POINT : d3d::D3DTEXF_LINEAR);
  const uint32_t magFilter = MagFilter(key);
  device->SetTextureStageState(stage, d3d::D3DTSS_MAGFILTER, magFilter);
  device->SetTextureStageState(stage, d3d::D3DTSS_MIPFILTER, magFilter);
  device->SetTexture(stage, m_pTexture);
}

void C3DTextureDX81::Bind(uint32_t stage) {
  d3d::IDirect3DDevice8* device = DeviceOf(m_pWorld);
  // Only the texture changes; operations, filters and addressing stay as the stage last had them.
  // A null m_pTexture clears the stage.
  if (device != nullptr) device->SetTexture(stage, m_pTexture);
}

TResult C3DTextureDX81::CopyFromScreen(uint8_t subImage, uint8_t windowSize, uint8_t alpha, int32_t level) {
  (void)subImage, (void)windowSize, (void)alpha, (void)level;
  d3d::IDirect3DDevice8* device = DeviceOf(m_pWorld);
  d3d::IDirect3DSurface8* source = nullptr;
  if (device == nullptr || device->GetRenderTarget(&source) < 0 || source == nullptr) return RESULT_FAILED;
  d3d::IDirect3DSurface8* destination = nullptr;
  if (m_pTexture == nullptr || m_pTexture->GetSurfaceLevel(0, &destination) < 0 || destination == nullptr) {
    // GetRenderTarget and GetSurfaceLevel each hand out a reference, so whatever was obtained is
    // released on every way out.
    source->Release();
    return RESULT_FAILED;
  }
  const d3d::HRESULT copied =
      d3d::D3DXLoadSurfaceFromSurface(destination, nullptr, nullptr, source, nullptr, nullptr, kCopyFilter, 0);
  destination->Release();
  source->Release();
  return copied < 0 ? RESULT_FAILED : RESULT_OK;
}

uint32_t C3DTextureDX81::GetPixel(float u, float v) {
  d3d::D3DSURFACE_DESC desc{};
  if (m_pTexture == nullptr || m_pTexture->GetLevelDesc(0, &desc) < 0) return 0;
  // The coordinates scale with the level, not with the source image, and v runs down from the top
  // row. For a level 256 wide, u 0.5 is column 128, while u 1.0 gives 256, which is outside and
  // returns 0.
  const float x = static_cast<float>(desc.Width) * u;
  const float y = static_cast<float>(desc.Height) * v;
  // Also false for a NaN.
  if (!(x >= 0.0f && x < static_cast<float>(desc.Width) && y >= 0.0f && y < static_cast<float>(desc.Height))) {
    return 0;
  }
  const uint32_t column = static_cast<uint32_t>(x);
  const uint32_t row = static_cast<uint32_t>(y);
  const uint32_t texelBytes = desc.Format == d3d::D3DFMT_A8L8 ? 2 : 4;
  d3d::D3DLOCKED_RECT locked{};
  if (m_pTexture->LockRect(0, &locked, nullptr, 0) < 0) return 0;
  uint32_t color = 0;
  if (locked.pBits != nullptr && locked.Pitch > 0) {
    const uint8_t* texel = static_cast<const uint8_t*>(locked.pBits) +
                           static_cast<uint64_t>(row) * static_cast<uint64_t>(locked.Pitch) +
                           static_cast<uint64_t>(column) * texelBytes;
    color = ReadTexel(texel, desc.Format);
  }
  // The level is locked and unlocked on every call, and a failed unlock makes the answer 0, the
  // same value as a transparent black texel.
  return m_pTexture->UnlockRect(0) < 0 ? 0 : color;
}
