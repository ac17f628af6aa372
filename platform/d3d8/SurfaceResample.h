#pragma once
// Scales and converts texels from one colour image to another (the formats of PixelFormat.h).
#include <cstdint>

#include "platform/d3d8/D3D8Types.h"

namespace platform::d3d8 {

struct TexelImage {
  D3DFORMAT format;
  uint32_t width;
  uint32_t height;
  uint32_t pitch;
  uint8_t* bits;  // top row first
};

enum class ResampleFilter : uint8_t {
  None,   // no scaling: texels outside the source are transparent black
  Point,  // the source texel under the destination texel's centre
  Area,   // the average of the source texels the destination texel covers, weighted by area
};

// Every destination texel is written; channels are averaged separately and rounded.
void ResampleImage(const TexelImage& source, const TexelImage& destination, ResampleFilter filter);

}  // namespace platform::d3d8
