#pragma once
// The colour formats of textures and back buffers: texel sizes and conversion to and from
// 0xAARRGGBB. Texels are little-endian: A8R8G8B8 is stored blue, green, red, alpha; A8L8
// luminance, alpha; R5G6B5 as a 16-bit value with red in the top five bits.
#include <cstdint>

#include "platform/d3d8/D3D8Types.h"

namespace platform::d3d8 {

// Bytes per texel of a colour format; 0 for any other format.
uint32_t ColorFormatSize(D3DFORMAT format);

// Formats without alpha read as opaque; A8L8 reads its luminance into red, green and blue.
D3DCOLOR ReadTexel(D3DFORMAT format, const uint8_t* texel);
// Narrower channels are rounded to the nearest value; luminance is (77 R + 150 G + 29 B) / 256,
// rounded; the unused byte of X8R8G8B8 is written as 0xFF.
void WriteTexel(D3DFORMAT format, uint8_t* texel, D3DCOLOR color);

}  // namespace platform::d3d8
