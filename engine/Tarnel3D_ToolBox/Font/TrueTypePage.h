#pragma once
// One font page rasterised from a TrueType (or OpenType) face through FreeType: up to 256
// characters laid out in rows on an 8-bit coverage page 1024 pixels wide whose height is a power
// of two. Each character takes a cell of (advance + 10) pixels; rows start at x = 10 and are all
// one line height (highest ascent + deepest descent + 10) high. The main font's page (characters
// 32 to 287), the baker's .glyph pages and the charset baker's pages all come from here.
#include <cstdint>

#include "Font/FontRecords.h"
#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

constexpr uint32_t kTrueTypePageWidth = 1024;
constexpr uint32_t kTrueTypePageCharacters = 256;

class CTrueTypePage : public CRootObject {
 public:
  CTrueTypePage() = default;
  ~CTrueTypePage() override;
  CTrueTypePage(const CTrueTypePage&) = delete;
  CTrueTypePage& operator=(const CTrueTypePage&) = delete;

  // Opens a face of the font file in memory (a collection holds several; a plain file only face
  // 0); the block must outlive the page's use of the face. RESULT_FAILED for a face FreeType
  // cannot open, one that is not scalable and horizontal, or one whose bounding box has no height.
  TResult Open(const uint8_t* data, uint64_t size, uint32_t faceIndex = 0);
  // Lays out and renders the characters (at most 256). The reference size (at most 255) is
  // lowered until every cell and the line height fit their 8-bit fields; Info keeps the size
  // used. RESULT_FAILED when no size can be set; RESULT_OUT_OF_MEMORY without a page.
  TResult Build(const uint32_t* characters, uint32_t count, uint32_t referenceSize, int32_t spacing,
                bool bottomRowFirst);
  // Frees the page and closes the face.
  void Close();

  // The pixel size FreeType draws with for a reference size: the face's box height scaled to it.
  // 0 when no pixel size can be set.
  uint32_t FitPixelSize(uint32_t size);

  // Rectangle i belongs to character i of the last Build.
  const GlyphRect* Rects() const { return m_rects; }
  const uint8_t* Page() const { return m_pPage; }
  uint32_t PageHeight() const { return m_pageHeight; }
  FontInfo Info() const;

  // The page height for r rows of the line height: 16 up to h = 16, else the smallest power of
  // two from 32 that holds h = line height x r + 10.
  static uint32_t PageHeightFor(uint32_t lineHeight, uint32_t rows);

 private:
  // The metrics pass at the face's current size: cells, rows, ascent and descent.
  bool Measure(const uint32_t* characters, uint32_t count);
  bool SetPixelSize(uint32_t pixels, int64_t* scaledHeight);
  void Render(const uint32_t* characters, uint32_t count, int32_t spacing, bool bottomRowFirst);
  void CopyBitmap(int64_t top, int64_t left, bool bottomRowFirst);

  FT_LibraryRec_* m_pLibrary = nullptr;
  FT_FaceRec_* m_pFace = nullptr;
  uint32_t m_cells[kTrueTypePageCharacters] = {};
  uint32_t m_rows = 0;
  uint32_t m_ascent = 0;
  uint32_t m_descent = 0;
  uint32_t m_referenceSize = 0;
  GlyphRect m_rects[kTrueTypePageCharacters] = {};
  uint8_t* m_pPage = nullptr;
  uint32_t m_pageHeight = 0;
};
