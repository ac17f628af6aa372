/*
 * Converts single texels between their stored bytes and a 32-bit ARGB color. Stored values are
 * little-endian, so blue or luminance comes first. A format outside the four handled ones has size
 * 0, reads as 0 and is not written.
 */
#include "platform/d3d8/PixelFormat.h"

namespace platform::d3d8 {
namespace {

uint32_t Channel(D3DCOLOR color, uint32_t shift) { return (color >> shift) & 0xFF; }

D3DCOLOR Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// Rounds an 8-bit channel to `bits` bits and widens a narrow channel back by bit replication.
uint32_t Narrow(uint32_t value, uint32_t bits) {
  const uint32_t top = (1u << bits) - 1;
  // Adding 127 rounds to nearest: 128 in 5 bits is (3968 + 127) / 255 = 16.
  return (value * top + 127) / 255;
}
// Repeating the top bits makes full scale reach 255: 31 becomes 248 | 7. Needs bits from 4 to 8,
// or a shift count goes wrong.
uint32_t Widen(uint32_t value, uint32_t bits) { return (value << (8 - bits)) | (value >> (2 * bits - 8)); }

}  // namespace

uint32_t ColorFormatSize(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: return 4;
    case D3DFMT_R5G6B5:
    case D3DFMT_A8L8: return 2;
    default: return 0;
  }
}

D3DCOLOR ReadTexel(D3DFORMAT format, const uint8_t* texel) {
  switch (format) {
    case D3DFMT_A8R8G8B8: return Argb(texel[3], texel[2], texel[1], texel[0]);
    case D3DFMT_X8R8G8B8: return Argb(0xFF, texel[2], texel[1], texel[0]);
    case D3DFMT_R5G6B5: {
      // Bytes 00 F8 make 0xF800: red 31, widened to 255, with green and blue 0.
      const uint32_t value = texel[0] | (texel[1] << 8);
      return Argb(0xFF, Widen(value >> 11, 5), Widen((value >> 5) & 0x3F, 6), Widen(value & 0x1F, 5));
    }
    case D3DFMT_A8L8: return Argb(texel[1], texel[0], texel[0], texel[0]);
    default: return 0;
  }
}

void WriteTexel(D3DFORMAT format, uint8_t* texel, D3DCOLOR color) {
  const uint32_t a = Channel(color, 24);
  const uint32_t r = Channel(color, 16);
  const uint32_t g = Channel(color, 8);
  const uint32_t b = Channel(color, 0);
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
      texel[0] = static_cast<uint8_t>(b);
      texel[1] = static_cast<uint8_t>(g);
      texel[2] = static_cast<uint8_t>(r);
      texel[3] = static_cast<uint8_t>(format == D3DFMT_A8R8G8B8 ? a : 0xFF);
      break;
    case D3DFMT_R5G6B5: {
      const uint32_t value = (Narrow(r, 5) << 11) | (Narrow(g, 6) << 5) | Narrow(b, 5);
      texel[0] = static_cast<uint8_t>(value);
      texel[1] = static_cast<uint8_t>(value >> 8);
      break;
    }
    case D3DFMT_A8L8:
      // The weights add up to 256, so white stays 255, and 128 rounds the shift; pure red gives
      // 77.
      texel[0] = static_cast<uint8_t>((77 * r + 150 * g + 29 * b + 128) >> 8);
      texel[1] = static_cast<uint8_t>(a);
      break;
    default: break;
  }
}

}  // namespace platform::d3d8
