/*
 * Converts glyph rectangles, font infos and integers between memory and little-endian file bytes,
 * field by field, so the machine's byte order does not reach the files. Each record is read whole
 * into a local buffer and decoded only afterwards, so a failed read leaves that record's output
 * untouched.
 */
#include "Font/FontRecords.h"

#include <bit>

#include "TarnelUtils/UtilsBytes.h"

namespace {

float FloatAt(const uint8_t* bytes) {
  // Reinterprets the bits rather than converting the number: 0x3F800000 becomes 1.0.
  return std::bit_cast<float>(ReadLE32(bytes));
}

void PutFloat(uint8_t* bytes, float value) {
  WriteLE32(bytes, std::bit_cast<uint32_t>(value));
}

}  // namespace

bool ReadGlyphRects(CUtilsStream* stream, GlyphRect* rects, uint32_t count) {
  for (uint32_t k = 0; k < count; ++k) {
    uint8_t bytes[kGlyphRectBytes];
    if (!stream->Read(bytes, 1, sizeof(bytes))) return false;
    rects[k] = {FloatAt(bytes), FloatAt(bytes + 4), FloatAt(bytes + 8), FloatAt(bytes + 12)};
  }
  return true;
}

bool ReadFontInfo(CUtilsStream* stream, FontInfo* info) {
  uint8_t bytes[kFontInfoBytes];
  if (!stream->Read(bytes, 1, sizeof(bytes))) return false;
  *info = {bytes[0], {bytes[1], bytes[2], bytes[3]}, FloatAt(bytes + 4), FloatAt(bytes + 8)};
  return true;
}

bool ReadStreamLE16(CUtilsStream* stream, uint16_t* value) {
  uint8_t bytes[2];
  if (!stream->Read(bytes, 1, sizeof(bytes))) return false;
  *value = ReadLE16(bytes);
  return true;
}

bool ReadStreamLE32(CUtilsStream* stream, uint32_t* value) {
  uint8_t bytes[4];
  if (!stream->Read(bytes, 1, sizeof(bytes))) return false;
  *value = ReadLE32(bytes);
  return true;
}

void WriteGlyphRect(uint8_t out[kGlyphRectBytes], const GlyphRect& rect) {
  PutFloat(out, rect.u0);
  PutFloat(out + 4, rect.v0);
  PutFloat(out + 8, rect.u1);
  PutFloat(out + 12, rect.v1);
}

void WriteFontInfo(uint8_t out[kFontInfoBytes], const FontInfo& info) {
  out[0] = info.referenceSize;
  // The reserved bytes are written as zeros whatever the info holds, although ReadFontInfo keeps
  // the ones it finds.
  out[1] = out[2] = out[3] = 0;
  PutFloat(out + 4, info.pageWidth);
  PutFloat(out + 8, info.pageHeight);
}
