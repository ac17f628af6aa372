#pragma once
// The video's picture conversion: 4:2:0 Y'CbCr planes to 24-bit RGB with the integer BT.601
// coefficients (studio range: Y' 16 is black, 235 white).
#include <cstddef>
#include <cstdint>

// Three planes as a decoder hands them over: the chroma planes have half the luma resolution in
// each direction, and every stride may be negative (rows stored bottom-up).
struct YUVPlanes {
  const uint8_t* y;
  const uint8_t* u;
  const uint8_t* v;
  ptrdiff_t yStride;
  ptrdiff_t uvStride;
  uint32_t yWidth, yHeight;    // luma extent
  uint32_t uvWidth, uvHeight;  // chroma extent
};

// Converts the width x height picture whose top-left luma sample is (offsetX, offsetY) into rgb
// (width x height x 3 bytes), the picture's top row as the block's last row, the way every texture
// takes its rows. Odd sizes and offsets are handled; false, with nothing written, when the
// picture does not lie inside the planes.
bool ConvertYUVToRGB(const YUVPlanes& planes, uint32_t offsetX, uint32_t offsetY, uint32_t width, uint32_t height,
                     uint8_t* rgb);
