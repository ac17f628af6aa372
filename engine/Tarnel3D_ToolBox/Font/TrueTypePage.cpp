/*
 * Turns up to 256 characters of a font held in memory into one coverage page plus a texture
 * rectangle per character. Open sets up the FreeType library and face; Build then lowers the
 * reference size until the metrics pass accepts it, allocates a page for the measured rows and
 * draws the glyphs. Measure and Render both walk the characters with the same wrapping rule and
 * share the cells, ascent and descent, so a change to one walk has to be made in the other. The
 * face's current pixel size is also shared state: FitPixelSize leaves it set for both passes.
 */
#include "Font/TrueTypePage.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "TarnelUtils/UtilsMemory.h"

namespace {

constexpr uint32_t kCellPadding = 10;
constexpr uint32_t kRowStart = 10;
constexpr uint32_t kFieldMaximum = 255;  // cells and the line height are kept as 8-bit values
constexpr uint32_t kLargestPixelSize = 0xFFFF;

// In font units, not pixels; SetPixelSize scales it.
int64_t BoxHeight(FT_Face face) {
  return static_cast<int64_t>(face->bbox.yMax) - face->bbox.yMin;
}

}  // namespace

CTrueTypePage::~CTrueTypePage() {
  Close();
}

TResult CTrueTypePage::Open(const uint8_t* data, uint64_t size, uint32_t faceIndex) {
  Close();
  // The size limit keeps the cast to FT_Long positive where long has 32 bits. FreeType reads the
  // bits above the low 16 of a face index as a named instance of a variable font, so larger
  // indices are refused.
  if (data == nullptr || size == 0 || size > 0x7FFFFFFF || faceIndex > 0xFFFF) return RESULT_FAILED;
  if (FT_Init_FreeType(&m_pLibrary) != 0) {
    m_pLibrary = nullptr;
    return RESULT_FAILED;
  }
  if (FT_New_Memory_Face(m_pLibrary, data, static_cast<FT_Long>(size), static_cast<FT_Long>(faceIndex), &m_pFace) != 0) {
    m_pFace = nullptr;
    Close();
    return RESULT_FAILED;
  }
  // FitPixelSize divides by the box height, so a face without one must not get past this point.
  const bool usable = FT_IS_SCALABLE(m_pFace) && FT_HAS_HORIZONTAL(m_pFace) && BoxHeight(m_pFace) > 0 &&
                      m_pFace->units_per_EM > 0;
  if (!usable) {
    Close();
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

void CTrueTypePage::Close() {
  MemoryFree(m_pPage, __FILE__, __LINE__);
  m_pPage = nullptr;
  m_pageHeight = 0;
  // The face goes before the library: FT_Done_FreeType also destroys the faces it still owns, and
  // a later FT_Done_Face would touch freed memory.
  if (m_pFace != nullptr) FT_Done_Face(m_pFace);
  m_pFace = nullptr;
  if (m_pLibrary != nullptr) FT_Done_FreeType(m_pLibrary);
  m_pLibrary = nullptr;
}

bool CTrueTypePage::SetPixelSize(uint32_t pixels, int64_t* scaledHeight) {
  if (FT_Set_Pixel_Sizes(m_pFace, pixels, pixels) != 0) return false;
  *scaledHeight = FT_MulFix(BoxHeight(m_pFace), m_pFace->size->metrics.y_scale);
  return true;
}

// Finds the largest pixel size whose scaled box height does not exceed the target, but at least 1.
// For size 32, 2048 units per EM and a box of 2400, the estimate is 65536 / 2400 = 27, with height
// 2025 against a target of 2048. The first loop climbs to 28 (height 2100) and the second steps
// back to 27, which stays set on the face.
uint32_t CTrueTypePage::FitPixelSize(uint32_t size) {
  if (m_pFace == nullptr || size == 0) return 0;
  const int64_t target = int64_t{size} * 64;
  uint64_t start = uint64_t{size} * m_pFace->units_per_EM / static_cast<uint64_t>(BoxHeight(m_pFace));
  uint32_t pixels = start < 1 ? 1 : start > kLargestPixelSize ? kLargestPixelSize : static_cast<uint32_t>(start);
  int64_t height = 0;
  if (!SetPixelSize(pixels, &height)) return 0;
  while (height < target && pixels < kLargestPixelSize) {
    if (!SetPixelSize(++pixels, &height)) return 0;
  }
  while (height > target && pixels > 1) {
    if (!SetPixelSize(--pixels, &height)) return 0;
  }
  return pixels;
}

// Returns false as soon as something does not fit, leaving the cells and totals half filled, so
// they count only after a true answer.
bool CTrueTypePage::Measure(const uint32_t* characters, uint32_t count) {
  m_rows = 1;
  m_ascent = 0;
  m_descent = 0;
  uint32_t x = kRowStart;
  for (uint32_t i = 0; i < count; ++i) {
    int64_t advance = 0;
    const FT_UInt index = FT_Get_Char_Index(m_pFace, characters[i]);
    // Loading without rendering gives the metrics first. A glyph that fails to load or render
    // keeps advance 0 and still gets a 10-pixel cell.
    if (FT_Load_Glyph(m_pFace, index, FT_LOAD_DEFAULT) == 0) {
      const FT_GlyphSlot slot = m_pFace->glyph;
      // A glyph taller than a line can hold, or wider than the page, rules this size out before
      // it is rendered: a damaged face can ask for bitmaps of any size.
      if (slot->metrics.height > int64_t{kFieldMaximum - kCellPadding} * 64 ||
          slot->metrics.width > int64_t{kTrueTypePageWidth} * 64) {
        return false;
      }
      if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
        advance = slot->advance.x >> 6;
        const int64_t top = slot->bitmap_top;
        // Rows below the baseline: a bitmap of 20 rows with its top 15 above the baseline descends
        // 5.
        const int64_t descent = static_cast<int64_t>(slot->bitmap.rows) - top;
        if (top > static_cast<int64_t>(m_ascent)) m_ascent = top > 0xFFFF ? 0xFFFF : static_cast<uint32_t>(top);
        if (descent > static_cast<int64_t>(m_descent)) {
          m_descent = descent > 0xFFFF ? 0xFFFF : static_cast<uint32_t>(descent);
        }
      }
    }
    if (advance < 0) advance = 0;
    if (advance + kCellPadding > kFieldMaximum) return false;
    m_cells[i] = static_cast<uint32_t>(advance) + kCellPadding;
    // x never passes 1024, so the subtraction cannot wrap. With cells of 100, ten fill a row up to
    // x = 1010 and the eleventh starts the next one.
    if (m_cells[i] > kTrueTypePageWidth - x) {
      ++m_rows;
      x = kRowStart;
    }
    x += m_cells[i];
  }
  return m_ascent + m_descent + kCellPadding <= kFieldMaximum;
}

uint32_t CTrueTypePage::PageHeightFor(uint32_t lineHeight, uint32_t rows) {
  // The 10 is the gap above the first row, where Render puts its first line. Six rows of 40 need
  // 250 and get 256; seven need 290 and get 512.
  const uint64_t h = uint64_t{lineHeight} * rows + 10;
  if (h <= 16) return 16;
  uint64_t height = 32;
  while (height < h) height *= 2;
  return static_cast<uint32_t>(height);
}

TResult CTrueTypePage::Build(const uint32_t* characters, uint32_t count, uint32_t referenceSize, int32_t spacing,
                             bool bottomRowFirst) {
  MemoryFree(m_pPage, __FILE__, __LINE__);
  m_pPage = nullptr;
  m_pageHeight = 0;
  if (m_pFace == nullptr || count > kTrueTypePageCharacters) return RESULT_FAILED;
  uint32_t size = referenceSize > kFieldMaximum ? kFieldMaximum : referenceSize;
  // FitPixelSize is called for its effect on the face as much as for its answer. The loop ends at
  // the latest when size reaches 0.
  for (;; --size) {
    if (size == 0 || FitPixelSize(size) == 0) return RESULT_FAILED;
    if (Measure(characters, count)) break;
  }
  m_referenceSize = size;
  m_pageHeight = PageHeightFor(m_ascent + m_descent + kCellPadding, m_rows);
  // CopyBitmap writes only glyph pixels, so the gaps between cells rely on the page starting out
  // zeroed.
  m_pPage = static_cast<uint8_t*>(MemoryCalloc(uint64_t{kTrueTypePageWidth} * m_pageHeight, 1, __FILE__, __LINE__));
  if (m_pPage == nullptr) {
    m_pageHeight = 0;
    return RESULT_OUT_OF_MEMORY;
  }
  Render(characters, count, spacing, bottomRowFirst);
  return RESULT_OK;
}

void CTrueTypePage::Render(const uint32_t* characters, uint32_t count, int32_t spacing, bool bottomRowFirst) {
  const uint32_t lineHeight = m_ascent + m_descent + kCellPadding;
  const float pageHeight = static_cast<float>(m_pageHeight);
  // Measure keeps ascent + descent at 245 or less, so the 8-bit cast loses nothing.
  const float glyphHeight = static_cast<float>(static_cast<uint8_t>(m_ascent + m_descent));
  uint32_t x = kRowStart;
  int64_t baseline = int64_t{m_ascent} + kRowStart;
  for (uint32_t i = 0; i < count; ++i) {
    if (m_cells[i] > kTrueTypePageWidth - x) {
      x = kRowStart;
      baseline += lineHeight;
    }
    const float advance = static_cast<float>(m_cells[i] - kCellPadding);
    GlyphRect& rect = m_rects[i];
    rect.u0 = static_cast<float>(x) / kTrueTypePageWidth;
    // Spacing widens the rectangle but not the cell: at x = 10 with advance 20 and spacing 2, u
    // runs from 10 to 32 pixels while the next cell starts at 40.
    rect.u1 = (static_cast<float>(x) + advance + static_cast<float>(spacing)) / kTrueTypePageWidth;
    // Each rectangle spans the full ascent and descent of its line, so characters drawn at the
    // same height share a baseline. v counts from the top whatever bottomRowFirst says.
    rect.v0 = static_cast<float>(baseline - m_ascent) / pageHeight;
    rect.v1 = rect.v0 + glyphHeight / pageHeight;
    const FT_UInt index = FT_Get_Char_Index(m_pFace, characters[i]);
    // The face's slot holds one glyph at a time, so the bitmaps from Measure are gone and each is
    // rendered again. A failure leaves the cell blank with a valid rectangle.
    if (FT_Load_Glyph(m_pFace, index, FT_LOAD_DEFAULT) == 0 &&
        FT_Render_Glyph(m_pFace->glyph, FT_RENDER_MODE_NORMAL) == 0) {
      CopyBitmap(baseline - m_pFace->glyph->bitmap_top, int64_t{x} + m_pFace->glyph->bitmap_left, bottomRowFirst);
    }
    x += m_cells[i];
  }
}

void CTrueTypePage::CopyBitmap(int64_t top, int64_t left, bool bottomRowFirst) {
  const FT_Bitmap& bitmap = m_pFace->glyph->bitmap;
  // Only 8-bit gray bitmaps have the one byte per pixel that the copy below expects.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.buffer == nullptr || bitmap.pitch == 0) return;
  const int64_t pitch = bitmap.pitch < 0 ? -int64_t{bitmap.pitch} : bitmap.pitch;
  for (int64_t i = 0; i < bitmap.rows; ++i) {
    const int64_t y = top + i;
    if (y < 0 || y >= m_pageHeight) continue;
    // A negative pitch stores the rows bottom first.
    const int64_t sourceRow = bitmap.pitch < 0 ? bitmap.rows - 1 - i : i;
    const uint8_t* source = bitmap.buffer + sourceRow * pitch;
    const int64_t row = bottomRowFirst ? m_pageHeight - 1 - y : y;
    uint8_t* target = m_pPage + row * kTrueTypePageWidth;
    for (int64_t j = 0; j < bitmap.width && j < pitch; ++j) {
      // A glyph may start left of its cell, since bitmap_left can be negative; pixels beyond the
      // page are dropped.
      const int64_t column = left + j;
      if (column >= 0 && column < kTrueTypePageWidth) target[column] = source[j];
    }
  }
}

FontInfo CTrueTypePage::Info() const {
  // Build caps the reference size at 255, so it fits the 8-bit field.
  return {static_cast<uint8_t>(m_referenceSize), {0, 0, 0}, static_cast<float>(kTrueTypePageWidth),
          static_cast<float>(m_pageHeight)};
}
