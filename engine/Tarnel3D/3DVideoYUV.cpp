#include "Tarnel3D/3DVideoYUV.h"

namespace {

inline uint8_t Clamp255(int value) { return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value); }

// The chroma terms that two horizontally neighbouring pixels share, rounding included.
struct Chroma {
  int red, green, blue;
};

inline Chroma ChromaOf(int u, int v) {
  return {409 * (v - 128) + 128, -100 * (u - 128) - 208 * (v - 128) + 128, 516 * (u - 128) + 128};
}

inline void Store(int luma, const Chroma& chroma, uint8_t* out) {
  const int c = 298 * (luma - 16);
  out[0] = Clamp255((c + chroma.red) >> 8);
  out[1] = Clamp255((c + chroma.green) >> 8);
  out[2] = Clamp255((c + chroma.blue) >> 8);
}

}  // namespace

bool ConvertYUVToRGB(const YUVPlanes& planes, uint32_t offsetX, uint32_t offsetY, uint32_t width, uint32_t height,
                     uint8_t* rgb) {
  if (width == 0 || height == 0) return true;
  const uint64_t right = static_cast<uint64_t>(offsetX) + width;
  const uint64_t bottom = static_cast<uint64_t>(offsetY) + height;
  if (right > planes.yWidth || bottom > planes.yHeight || ((right - 1) >> 1) >= planes.uvWidth ||
      ((bottom - 1) >> 1) >= planes.uvHeight) {
    return false;
  }
  const size_t outStride = static_cast<size_t>(width) * 3;
  for (uint32_t row = 0; row < height; ++row) {
    const uint32_t lumaRow = offsetY + row;
    const uint8_t* y = planes.y + static_cast<ptrdiff_t>(lumaRow) * planes.yStride;
    const ptrdiff_t chromaRow = static_cast<ptrdiff_t>(lumaRow >> 1) * planes.uvStride;
    const uint8_t* u = planes.u + chromaRow;
    const uint8_t* v = planes.v + chromaRow;
    uint8_t* out = rgb + (height - 1 - row) * outStride;
    uint32_t x = offsetX;
    // A picture that starts on an odd column shares its first chroma sample with a column
    // outside it.
    if ((x & 1) != 0) {
      Store(y[x], ChromaOf(u[x >> 1], v[x >> 1]), out);
      out += 3;
      ++x;
    }
    for (; x + 1 < right; x += 2, out += 6) {
      const Chroma chroma = ChromaOf(u[x >> 1], v[x >> 1]);
      Store(y[x], chroma, out);
      Store(y[x + 1], chroma, out + 3);
    }
    if (x < right) Store(y[x], ChromaOf(u[x >> 1], v[x >> 1]), out);
  }
  return true;
}
