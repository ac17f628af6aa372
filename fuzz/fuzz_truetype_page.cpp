// The TrueType page layout over arbitrary font files: a face that opens is laid out and rendered
// for the main font's 256 characters, and every rectangle stays on the page it was built for.
// Input: one byte that chooses the reference size and the row order, then the font file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Font/TrueTypePage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint32_t referenceSize = 8 + (data[0] & 31u);
  const bool bottomRowFirst = (data[0] & 0x80u) != 0;
  uint32_t characters[kTrueTypePageCharacters];
  for (uint32_t i = 0; i < kTrueTypePageCharacters; ++i) characters[i] = 32 + i;
  CTrueTypePage page;
  if (page.Open(data + 1, size - 1) != RESULT_OK) return 0;
  if (page.Build(characters, kTrueTypePageCharacters, referenceSize, 1, bottomRowFirst) != RESULT_OK) return 0;
  if (page.Page() == nullptr || page.PageHeight() == 0) abort();
  for (uint32_t i = 0; i < kTrueTypePageCharacters; ++i) {
    const GlyphRect& rect = page.Rects()[i];
    if (rect.u0 < 0.0f || rect.u0 > 1.0f || rect.v0 < 0.0f || rect.v1 > 1.0f) abort();
  }
  return 0;
}
