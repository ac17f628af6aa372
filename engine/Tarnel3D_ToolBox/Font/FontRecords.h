#pragma once
// The records that fonts keep and their files carry: a glyph's rectangle on its page and the
// font info of a page, with their little-endian readers.
#include <cstdint>

#include "TarnelUtils/UtilsStream.h"

// Texture coordinates, v downward from the top of the page. All four 0.0: no glyph.
struct GlyphRect {
  float u0, v0, u1, v1;
};

// 12 bytes in files: the reference size, 3 zero bytes, the page width and height in pixels.
struct FontInfo {
  uint8_t referenceSize;
  uint8_t reserved[3];
  float pageWidth;
  float pageHeight;
};

constexpr uint32_t kGlyphRectBytes = 16;
constexpr uint32_t kFontInfoBytes = 12;

inline bool IsEmptyGlyph(const GlyphRect& rect) {
  return rect.u0 == 0.0f && rect.v0 == 0.0f && rect.u1 == 0.0f && rect.v1 == 0.0f;
}

// count rectangles of four little-endian floats; false on a short read (those read stay).
bool ReadGlyphRects(CUtilsStream* stream, GlyphRect* rects, uint32_t count);
bool ReadFontInfo(CUtilsStream* stream, FontInfo* info);
// A little-endian 16- or 32-bit field.
bool ReadStreamLE16(CUtilsStream* stream, uint16_t* value);
bool ReadStreamLE32(CUtilsStream* stream, uint32_t* value);
// The bytes of the records as the files hold them.
void WriteGlyphRect(uint8_t out[kGlyphRectBytes], const GlyphRect& rect);
void WriteFontInfo(uint8_t out[kFontInfoBytes], const FontInfo& info);
