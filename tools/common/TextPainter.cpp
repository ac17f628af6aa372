/*
 * Draws a line of text by rendering glyphs one after another and blending their coverage onto the
 * canvas. Open must succeed before Draw, which first looks for a pixel size that fits and then
 * renders at that size. The chosen size lives in the face itself, so Measure and the rendering
 * loop share it.
 */
#include "common/TextPainter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace toolcommon {
namespace {

bool LoadGlyph(FT_Face face, char16_t unit, FT_Int32 flags, std::string* error) {
  // Glyph index 0 is the font's missing-glyph box, so it is refused here instead of being drawn.
  if (FT_Get_Char_Index(face, unit) != 0 && FT_Load_Char(face, unit, flags) == 0) return true;
  *error = "the font draws no character U+" + std::to_string(static_cast<unsigned>(unit));
  return false;
}

}  // namespace

TextPainter::~TextPainter() {
  // The face belongs to the library and must go first; closing the library would already have
  // freed it.
  if (m_face != nullptr) FT_Done_Face(m_face);
  if (m_library != nullptr) FT_Done_FreeType(m_library);
}

bool TextPainter::Open(const std::string& path, uint32_t faceIndex, std::string* error) {
  // The library is started once and kept for later calls.
  if (m_library == nullptr && FT_Init_FreeType(&m_library) != 0) {
    m_library = nullptr;
    *error = "FreeType does not start";
    return false;
  }
  if (FT_New_Face(m_library, path.c_str(), static_cast<FT_Long>(faceIndex), &m_face) != 0) {
    // A null face is what Draw checks for, so a failed open must leave it null.
    m_face = nullptr;
    *error = "cannot read the font " + path;
    return false;
  }
  return true;
}

bool TextPainter::Measure(const std::u16string& text, int* width, std::string* error) {
  FT_Pos advance = 0;
  for (char16_t unit : text) {
    if (!LoadGlyph(m_face, unit, FT_LOAD_DEFAULT, error)) return false;
    // Advances are in 64ths of a pixel; they are summed whole and shifted once at the end, so
    // fractions are not lost per glyph.
    advance += m_face->glyph->advance.x;
  }
  *width = static_cast<int>(advance >> 6);
  return true;
}

bool TextPainter::Draw(Canvas* canvas, const std::u16string& text, float cx, float cy, int height, int maxWidth,
                       const Colour& colour, std::string* error) {
  if (m_face == nullptr) {
    *error = "no font is open";
    return false;
  }
  int width = 0;
  for (int size = height; size > 1; --size) {
    FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(size));
    if (!Measure(text, &width, error)) return false;
    if (maxWidth <= 0 || width <= maxWidth) break;
  }
  // The line box centred: the baseline sits below the centre by half the ascent minus descent.
  const FT_Size_Metrics& metrics = m_face->size->metrics;
  // The metrics are in 64ths of a pixel, so 128 also halves them. With an ascender of 768 and a
  // descender of -256 (12 and -4 pixels), the baseline lies 4 pixels below cy.
  const float baseline = cy + static_cast<float>(metrics.ascender + metrics.descender) / 128.0f;
  float pen = cx - static_cast<float>(width) / 2.0f;
  for (char16_t unit : text) {
    if (!LoadGlyph(m_face, unit, FT_LOAD_RENDER, error)) return false;
    const FT_GlyphSlot glyph = m_face->glyph;
    const FT_Bitmap& bitmap = glyph->bitmap;
    const int left = static_cast<int>(pen) + glyph->bitmap_left;
    // bitmap_top counts upwards from the baseline while canvas rows count downwards, hence the
    // subtraction.
    const int top = static_cast<int>(baseline) - glyph->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      for (unsigned column = 0; column < bitmap.width; ++column) {
        const uint8_t coverage = bitmap.buffer[row * bitmap.pitch + column];
        if (coverage != 0) canvas->Blend(left + static_cast<int>(column), top + static_cast<int>(row), colour, coverage / 255.0f);
      }
    }
    // The pen keeps its fraction between glyphs; only the placing of each bitmap drops it.
    pen += static_cast<float>(glyph->advance.x) / 64.0f;
  }
  return true;
}

}  // namespace toolcommon
