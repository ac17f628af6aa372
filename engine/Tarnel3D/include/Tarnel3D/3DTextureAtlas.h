#pragma once
// The page packing of the texture atlas: rectangles are placed on power-of-two pages with 2-pixel
// gaps, each page keeping its free rectangles in a list searched from the head. A rectangle that
// fits no free rectangle opens a new page at (0, 0).
#include <cstdint>

#include "TarnelUtils/FIFOList.h"
#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

struct AtlasRect {
  uint32_t x, y, width, height;
};

class CTextureAtlasPages : public CRootObject {
 public:
  CTextureAtlasPages(uint32_t maxWidth, uint32_t maxHeight) : m_maxWidth(maxWidth), m_maxHeight(maxHeight) {}
  ~CTextureAtlasPages() override;
  CTextureAtlasPages(const CTextureAtlasPages&) = delete;
  CTextureAtlasPages& operator=(const CTextureAtlasPages&) = delete;

  // Page 0 with one free rectangle over the whole maximum. RESULT_OUT_OF_MEMORY without memory.
  TResult Start();
  // Places a width x height rectangle: the first free rectangle that holds it, page by page, or a
  // new page. RESULT_FAILED, nothing placed, when memory runs out.
  TResult Place(uint32_t width, uint32_t height, uint32_t* page, uint32_t* x, uint32_t* y);
  uint32_t GetPageCount() const { return m_pageCount; }
  // The free rectangles of a page in list order, at most capacity of them; answers how many the
  // page has.
  uint32_t GetFreeRects(uint32_t page, AtlasRect* out, uint32_t capacity) const;

 private:
  TResult AddPage();
  // Replaces the free rectangle at the list's cursor by the pieces left around the placed one.
  TResult Split(CFIFOList* list, AtlasRect* taken, uint32_t width, uint32_t height);
  // The free rectangles a fresh page keeps around its first rectangle.
  TResult SplitNewPage(CFIFOList* list, uint32_t width, uint32_t height);

  uint32_t m_maxWidth;
  uint32_t m_maxHeight;
  CFIFOList** m_pPages = nullptr;  // each page's free rectangles (values: AtlasRect pointers)
  uint32_t m_pageCount = 0;
};

// The page side for the largest extent placed on it: the smallest power of two not below it, 2
// for 0; 0 when that does not fit 16 bits.
uint32_t AtlasPageSide(uint64_t extent);
