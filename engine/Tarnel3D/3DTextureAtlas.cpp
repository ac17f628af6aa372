/*
 * Packs rectangles into pages of one maximum size, keeping for each page a list of the areas still
 * free. Place takes the first free area that is large enough, going through pages and lists in
 * order, and Split replaces that area with what remains of it. If nothing fits, a page is added
 * and SplitNewPage lists its remains. The lists own their AtlasRect blocks, stored as integers,
 * and a zero value ends a walk.
 */
#include "Tarnel3D/3DTextureAtlas.h"

#include <bit>

#include "TarnelUtils/UtilsMemory.h"

namespace {

// Split leaves this many pixels between a placed rectangle and the free pieces beside and below
// it.
constexpr uint32_t kGap = 2;
// Free rectangles of 8 pixels or less on a side are not kept.
constexpr uint32_t kSmallest = 8;

AtlasRect* NewRect(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
  auto* rect = static_cast<AtlasRect*>(MemoryAlloc(sizeof(AtlasRect), __FILE__, __LINE__));
  if (rect != nullptr) *rect = {x, y, width, height};
  return rect;
}

uintptr_t Value(AtlasRect* rect) { return reinterpret_cast<uintptr_t>(rect); }
AtlasRect* RectOf(uintptr_t value) { return reinterpret_cast<AtlasRect*>(value); }

// Inserts before the list's cursor (a new rectangle becomes the cursor), or appends.
TResult Insert(CFIFOList* list, AtlasRect* rect, bool atCursor) {
  // A null rectangle is a failed allocation, so callers can pass NewRect's result straight in. A
  // rectangle that could not be inserted is freed here, and callers have nothing to clean up.
  if (rect == nullptr) return RESULT_FAILED;
  const TResult result = atCursor ? list->InsertBefore(Value(rect)) : list->AddTail(Value(rect));
  if (Failed(result)) MemoryFree(rect, __FILE__, __LINE__);
  return result;
}

void FreeList(CFIFOList* list) {
  for (uintptr_t value = list->GetHead(); value != 0; value = list->RemoveCurrent()) {
    MemoryFree(RectOf(value), __FILE__, __LINE__);
  }
  delete list;
}

}  // namespace

CTextureAtlasPages::~CTextureAtlasPages() {
  for (uint32_t page = 0; page < m_pageCount; ++page) FreeList(m_pPages[page]);
  MemoryFree(m_pPages, __FILE__, __LINE__);
}

TResult CTextureAtlasPages::AddPage() {
  // The new pointer is held apart until it is checked, since a failed reallocation leaves the old
  // array valid and still owned by m_pPages.
  auto* pages = static_cast<CFIFOList**>(
      MemoryRealloc(m_pPages, sizeof(CFIFOList*) * (static_cast<size_t>(m_pageCount) + 1), __FILE__, __LINE__));
  if (pages == nullptr) return RESULT_FAILED;
  m_pPages = pages;
  CFIFOList* list = new CFIFOList();
  if (list == nullptr) return RESULT_FAILED;
  m_pPages[m_pageCount++] = list;
  return RESULT_OK;
}

TResult CTextureAtlasPages::Start() {
  if (Failed(AddPage())) return RESULT_OUT_OF_MEMORY;
  return Succeeded(Insert(m_pPages[0], NewRect(0, 0, m_maxWidth, m_maxHeight), false)) ? RESULT_OK
                                                                                       : RESULT_OUT_OF_MEMORY;
}

TResult CTextureAtlasPages::Place(uint32_t width, uint32_t height, uint32_t* page, uint32_t* x, uint32_t* y) {
  for (uint32_t number = 0; number < m_pageCount; ++number) {
    CFIFOList* list = m_pPages[number];
    for (uintptr_t value = list->GetHead(); value != 0; value = list->GetNext()) {
      AtlasRect* free = RectOf(value);
      // An exact fit is accepted; it simply leaves no pieces behind.
      if (free->width < width || free->height < height) continue;
      *page = number;
      *x = free->x;
      *y = free->y;
      // Split frees this rectangle, so its position has to be copied out before the call.
      return Split(list, free, width, height);
    }
  }
  if (Failed(AddPage())) return RESULT_FAILED;
  *page = m_pageCount - 1;
  *x = 0;
  *y = 0;
  return SplitNewPage(m_pPages[m_pageCount - 1], width, height);
}

// Needs w and h no larger than the taken rectangle, as the differences are unsigned; Place has
// checked this. In a free 256x256 area at 0,0, placing 100x50 leaves a lower piece 256x204 at 0,52
// and a right piece 154x50 at 102,0. Placing 100x200 leaves only 56 rows below, fewer than 200, so
// the right piece gets the full height of 256 instead.
TResult CTextureAtlasPages::Split(CFIFOList* list, AtlasRect* taken, uint32_t w, uint32_t h) {
  const AtlasRect r = *taken;
  // The pieces go where the rectangle stood, each inserted before the one inserted before it.
  list->Find(Value(taken));
  TResult result = RESULT_OK;
  // More than kSmallest pixels must remain before kGap is taken off, so the subtraction cannot
  // wrap below zero.
  if (r.height - h < h && r.width - w > kSmallest && r.height > kSmallest) {
    result = Insert(list, NewRect(r.x + w + kGap, r.y, r.width - w - kGap, r.height), true);
    if (Succeeded(result) && w > kSmallest && r.height - h > kSmallest) {
      result = Insert(list, NewRect(r.x + kGap, r.y + h + kGap, w, r.height - h - kGap), true);
    }
  } else {
    if (r.width > kSmallest && r.height - h > kSmallest) {
      result = Insert(list, NewRect(r.x, r.y + h + kGap, r.width, r.height - h - kGap), true);
    }
    if (Succeeded(result) && r.width - w > kSmallest && h > kSmallest) {
      result = Insert(list, NewRect(r.x + w + kGap, r.y, r.width - w - kGap, h), true);
    }
  }
  // The used rectangle stays listed until now because it marks the place for the insertions. It
  // goes even if one of them failed, so its area is not handed out twice.
  list->Remove(Value(taken));
  MemoryFree(taken, __FILE__, __LINE__);
  return result;
}

// Expects an empty list: the new page never had a free rectangle of its own, so the pieces are
// worked out from the page size. On a 1024x1024 page, placing 300x200 leaves 722x200 at 302,0 and
// 1024x822 at 0,202.
TResult CTextureAtlasPages::SplitNewPage(CFIFOList* list, uint32_t w, uint32_t h) {
  const uint32_t maxW = m_maxWidth;
  const uint32_t maxH = m_maxHeight;
  // A rectangle larger than the maximum has its page to itself.
  if (w > maxW || h > maxH) return RESULT_OK;
  // The right piece at the head of the list, the lower one at its tail.
  if (maxH - h < h && maxW - w > kSmallest && h > kSmallest) {
    if (Failed(Insert(list, NewRect(w, 0, maxW - w, h), false))) return RESULT_FAILED;
    if (maxH - h > kSmallest && Failed(Insert(list, NewRect(0, h, maxW, maxH - h), false))) return RESULT_FAILED;
    return RESULT_OK;
  }
  if (maxW - w > kSmallest && h > kSmallest && Failed(Insert(list, NewRect(w + kGap, 0, maxW - w - kGap, h), false))) {
    return RESULT_FAILED;
  }
  if (maxH - h > kSmallest && Failed(Insert(list, NewRect(0, h + kGap, maxW, maxH - h - kGap), false))) {
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

// Returns how many free rectangles the page has, even beyond capacity, while writing at most
// capacity of them. A capacity of 0 therefore asks for the count alone. The walk moves the list's
// cursor.
uint32_t CTextureAtlasPages::GetFreeRects(uint32_t page, AtlasRect* out, uint32_t capacity) const {
  if (page >= m_pageCount) return 0;
  uint32_t count = 0;
  for (uintptr_t value = m_pPages[page]->GetHead(); value != 0; value = m_pPages[page]->GetNext(), ++count) {
    if (count < capacity) out[count] = *RectOf(value);
  }
  return count;
}

// Rounds up to a power of two: 300 gives 512 and 0x8000 stays as it is. Anything larger gives 0,
// which callers must treat as having no valid side.
uint32_t AtlasPageSide(uint64_t extent) {
  if (extent == 0) return 2;
  if (extent > 0x8000) return 0;
  return static_cast<uint32_t>(std::bit_ceil(extent));
}
