#include "platform/d3d8/SurfaceResample.h"

#include "platform/d3d8/PixelFormat.h"

#include <cstring>

namespace platform::d3d8 {
namespace {

D3DCOLOR TexelAt(const TexelImage& image, uint64_t x, uint64_t y) {
  return ReadTexel(image.format, image.bits + y * image.pitch + x * ColorFormatSize(image.format));
}

// Destination texel d spans [d * from, (d + 1) * from) in units where a source texel is `to`
// wide; the overlap of source texel s with it, in those units.
uint64_t Overlap(uint64_t d, uint64_t s, uint64_t from, uint64_t to) {
  const uint64_t begin = d * from > s * to ? d * from : s * to;
  const uint64_t end = (d + 1) * from < (s + 1) * to ? (d + 1) * from : (s + 1) * to;
  return end > begin ? end - begin : 0;
}

D3DCOLOR AreaAverage(const TexelImage& source, uint64_t x, uint64_t y, uint64_t width, uint64_t height) {
  const uint64_t sw = source.width;
  const uint64_t sh = source.height;
  const uint64_t firstColumn = x * sw / width;
  const uint64_t lastColumn = ((x + 1) * sw - 1) / width;
  const uint64_t firstRow = y * sh / height;
  const uint64_t lastRow = ((y + 1) * sh - 1) / height;
  uint64_t sums[4] = {};
  for (uint64_t sy = firstRow; sy <= lastRow; ++sy) {
    const uint64_t rowWeight = Overlap(y, sy, sh, height);
    for (uint64_t sx = firstColumn; sx <= lastColumn; ++sx) {
      const uint64_t weight = rowWeight * Overlap(x, sx, sw, width);
      const D3DCOLOR color = TexelAt(source, sx, sy);
      for (uint32_t c = 0; c < 4; ++c) sums[c] += ((color >> (8 * c)) & 0xFF) * weight;
    }
  }
  const uint64_t total = sw * sh;  // the destination texel's area in the same units
  D3DCOLOR result = 0;
  for (uint32_t c = 0; c < 4; ++c) result |= static_cast<D3DCOLOR>((sums[c] + total / 2) / total) << (8 * c);
  return result;
}

// At the same size every filter gives each texel its source texel: a copy, converted where the
// formats differ. It spares the screen's copies (a picture of the whole screen at each
// transition) the per-texel work of the area average.
void CopyImage(const TexelImage& source, const TexelImage& destination) {
  const uint32_t texelSize = ColorFormatSize(destination.format);
  const uint64_t rowBytes = uint64_t{destination.width} * texelSize;
  const bool x8 = destination.format == D3DFMT_X8R8G8B8;
  const bool bytewise = source.format == destination.format && (x8 || destination.format == D3DFMT_A8R8G8B8);
  for (uint64_t y = 0; y < destination.height; ++y) {
    const uint8_t* from = source.bits + y * source.pitch;
    uint8_t* row = destination.bits + y * destination.pitch;
    if (!bytewise) {
      for (uint64_t x = 0; x < destination.width; ++x) {
        WriteTexel(destination.format, row + x * texelSize, TexelAt(source, x, y));
      }
      continue;
    }
    memcpy(row, from, rowBytes);
    // As a write of the texel leaves it: X8R8G8B8's fourth byte is 0xFF.
    if (x8) {
      for (uint64_t x = 0; x < destination.width; ++x) row[x * 4 + 3] = 0xFF;
    }
  }
}

}  // namespace

void ResampleImage(const TexelImage& source, const TexelImage& destination, ResampleFilter filter) {
  if (source.width == destination.width && source.height == destination.height) {
    CopyImage(source, destination);
    return;
  }
  const uint64_t width = destination.width;
  const uint64_t height = destination.height;
  const uint32_t texelSize = ColorFormatSize(destination.format);
  for (uint64_t y = 0; y < height; ++y) {
    uint8_t* row = destination.bits + y * destination.pitch;
    for (uint64_t x = 0; x < width; ++x) {
      D3DCOLOR color = 0;
      switch (filter) {
        case ResampleFilter::None:
          if (x < source.width && y < source.height) color = TexelAt(source, x, y);
          break;
        case ResampleFilter::Point:
          color = TexelAt(source, (2 * x + 1) * source.width / (2 * width), (2 * y + 1) * source.height / (2 * height));
          break;
        case ResampleFilter::Area: color = AreaAverage(source, x, y, width, height); break;
      }
      WriteTexel(destination.format, row + x * texelSize, color);
    }
  }
}

}  // namespace platform::d3d8
