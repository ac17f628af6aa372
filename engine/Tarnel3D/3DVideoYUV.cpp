#include "Tarnel3D/3DVideoYUV.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The terms of the BT.601 integer conversion for every sample value, and a clamp to 0..255 for
// every sum they can make, so a pixel costs table reads and adds only.
struct ConversionTables {
  static constexpr int kClampOffset = 512;
  int luma[256];
  int redV[256];
  int greenU[256];
  int greenV[256];
  int blueU[256];
  uint8_t clamp[1024];

  constexpr ConversionTables() : luma(), redV(), greenU(), greenV(), blueU(), clamp() {
    for (int value = 0; value < 256; ++value) {
      luma[value] = 298 * (value - 16);
      redV[value] = 409 * (value - 128) + 128;
      greenU[value] = -100 * (value - 128);
      greenV[value] = -208 * (value - 128) + 128;
      blueU[value] = 516 * (value - 128) + 128;
    }
    for (int index = 0; index < 1024; ++index) {
      const int value = index - kClampOffset;
      clamp[index] = static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
    }
  }
};

// Sums reach (298 * 239 + 516 * 127 + 128) >> 8 = 534 at most and -(298 * 16 + 516 * 128) >> 8
// = -277 at least: inside the clamp table.
constexpr ConversionTables kTables;

// The chroma terms that horizontally neighbouring pixels share, rounding included.
struct Chroma {
  int red, green, blue;
};

inline Chroma ChromaOf(uint8_t u, uint8_t v) {
  return {kTables.redV[v], kTables.greenU[u] + kTables.greenV[v], kTables.blueU[u]};
}

inline void Store(uint8_t luma, const Chroma& chroma, uint8_t* out) {
  const int c = kTables.luma[luma];
  const uint8_t* clamp = kTables.clamp + ConversionTables::kClampOffset;
  out[0] = clamp[(c + chroma.red) >> 8];
  out[1] = clamp[(c + chroma.green) >> 8];
  out[2] = clamp[(c + chroma.blue) >> 8];
}

#if defined(__SSE2__)
// Four pixels of red, green, blue, 0 into their 12 bytes of red, green, blue at the start.
inline __m128i PackQuad(__m128i quad) {
  // Within each 64-bit half: the second pixel moves down one byte to follow the first.
  const __m128i pairs = _mm_or_si128(_mm_and_si128(quad, _mm_set_epi32(0, -1, 0, -1)),
                                     _mm_and_si128(_mm_srli_epi64(quad, 8), _mm_set_epi32(0xFFFF, 0xFF000000, 0xFFFF, 0xFF000000)));
  // The upper half's six bytes follow the lower half's.
  return _mm_or_si128(_mm_and_si128(pairs, _mm_set_epi32(0, 0, 0xFFFF, -1)),
                      _mm_and_si128(_mm_srli_si128(pairs, 2), _mm_set_epi32(0, -1, static_cast<int>(0xFFFF0000), 0)));
}

// Eight pixels at once with the same integer arithmetic: 32-bit sums of 16-bit products, the
// arithmetic shift, and the saturating packs as the clamp; 24 bytes are written.
inline void Store8(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* out) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i luma =
      _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(y)), zero), _mm_set1_epi16(16));
  int32_t u4, v4;
  memcpy(&u4, u, 4);
  memcpy(&v4, v, 4);
  // Each chroma sample serves two neighbouring pixels.
  __m128i cb = _mm_cvtsi32_si128(u4);
  __m128i cr = _mm_cvtsi32_si128(v4);
  cb = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_unpacklo_epi8(cb, cb), zero), _mm_set1_epi16(128));
  cr = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_unpacklo_epi8(cr, cr), zero), _mm_set1_epi16(128));
  // Coefficient pairs {luma or first chroma term, second term} for _mm_madd_epi16.
  const __m128i red = _mm_set1_epi32((409 << 16) | 298);
  const __m128i greenLumaU = _mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(-100 & 0xFFFF) << 16) | 298));
  const __m128i greenV = _mm_set1_epi32(-208 & 0xFFFF);
  const __m128i blue = _mm_set1_epi32((516 << 16) | 298);
  const __m128i round = _mm_set1_epi32(128);
  __m128i channels[3];
  for (int half = 0; half < 2; ++half) {
    const __m128i lumaV = half == 0 ? _mm_unpacklo_epi16(luma, cr) : _mm_unpackhi_epi16(luma, cr);
    const __m128i lumaU = half == 0 ? _mm_unpacklo_epi16(luma, cb) : _mm_unpackhi_epi16(luma, cb);
    const __m128i onlyV = half == 0 ? _mm_unpacklo_epi16(cr, zero) : _mm_unpackhi_epi16(cr, zero);
    const __m128i r = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(lumaV, red), round), 8);
    const __m128i g = _mm_srai_epi32(
        _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(lumaU, greenLumaU), _mm_madd_epi16(onlyV, greenV)), round), 8);
    const __m128i b = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(lumaU, blue), round), 8);
    if (half == 0) {
      channels[0] = r;
      channels[1] = g;
      channels[2] = b;
    } else {
      channels[0] = _mm_packs_epi32(channels[0], r);
      channels[1] = _mm_packs_epi32(channels[1], g);
      channels[2] = _mm_packs_epi32(channels[2], b);
    }
  }
  const __m128i r8 = _mm_packus_epi16(channels[0], zero);
  const __m128i g8 = _mm_packus_epi16(channels[1], zero);
  const __m128i b8 = _mm_packus_epi16(channels[2], zero);
  const __m128i redGreen = _mm_unpacklo_epi8(r8, g8);
  const __m128i blueZero = _mm_unpacklo_epi8(b8, zero);
  const __m128i first = PackQuad(_mm_unpacklo_epi16(redGreen, blueZero));
  const __m128i second = PackQuad(_mm_unpackhi_epi16(redGreen, blueZero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(first, _mm_slli_si128(second, 12)));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm_srli_si128(second, 4));
}
#endif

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
#if defined(__SSE2__)
    for (; x + 8 <= right; x += 8, out += 24) Store8(y + x, u + (x >> 1), v + (x >> 1), out);
#endif
    for (; x + 1 < right; x += 2, out += 6) {
      const Chroma chroma = ChromaOf(u[x >> 1], v[x >> 1]);
      Store(y[x], chroma, out);
      Store(y[x + 1], chroma, out + 3);
    }
    if (x < right) Store(y[x], ChromaOf(u[x >> 1], v[x >> 1]), out);
  }
  return true;
}
