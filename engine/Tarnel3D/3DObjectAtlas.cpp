// The texture atlas of a mesh's groups, and the texture saving a mesh does not do.
#include <cmath>
#include <initializer_list>

#include "Tarnel3D/3DObjectIndex.h"
#include "Tarnel3D/3DObjectPrivate.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DTextureAtlas.h"
#include "Tarnel3D/3DTextureRaw.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsString.h"

namespace {

// The pages' textures: shareable through the cache, with the key of the pages' sampling.
constexpr uint32_t kPageTextureFlags = 1;
constexpr uint32_t kPageTextureKey = 82;
// The exclusion table is flat, with seven words per group, and a nonzero last word leaves the
// group out. For group 2 the word tested is 2 * 7 + 6 = 20.
constexpr uint32_t kExclusionWords = 7;
constexpr uint32_t kExcludedWord = 6;

// One group's part in the atlas.
struct AtlasItem {
  uint32_t group;
  uint32_t texture;  // number in the list of distinct textures
  // The lowest texture coordinates of the group, clamped to 0..1. The remap subtracts them, so
  // they must stay the same values that x0, y0, fx and fy were computed from.
  float umin, vmin;
  uint32_t textureWidth, textureHeight;
  uint32_t x0, y0, w, h;  // the pixel rectangle the group's coordinates use
  float fx, fy;           // where the minimum lies inside its first pixel
  int32_t share;          // -1, or the earlier item whose placement this one reuses
  // The page number and the top left pixel of the rectangle on that page. A sharing item gets
  // these only after all placing is done.
  uint32_t page, px, py;
};

// The atlas's working tables; everything is given back by the destructor.
struct AtlasWork {
  // Items stand in group order and are never moved; the sort works on the numbers in order, so
  // share can refer to an item by its position.
  AtlasItem* items = nullptr;
  uint32_t itemCount = 0;
  uint32_t* order = nullptr;
  // Borrowed pointers, one per distinct texture. Only the array itself is freed.
  C3DTexture** textures = nullptr;
  uint32_t textureCount = 0;
  // The decoded files, numbered like textures and owned here.
  C3DTextureRaw** sources = nullptr;
  uint32_t* pageWidths = nullptr;
  uint32_t* pageHeights = nullptr;
  uint8_t* remapped = nullptr;

  // An early return can leave sources null while textureCount is already above zero, so the loop
  // tests the array as well as each entry.
  ~AtlasWork() {
    for (uint32_t i = 0; sources != nullptr && i < textureCount; ++i) {
      if (sources[i] == nullptr) continue;
      sources[i]->Release();
      delete sources[i];
    }
    for (void* block : {static_cast<void*>(items), static_cast<void*>(order), static_cast<void*>(textures),
                        static_cast<void*>(sources), static_cast<void*>(pageWidths), static_cast<void*>(pageHeights),
                        static_cast<void*>(remapped)}) {
      MemoryFree(block, __FILE__, __LINE__);
    }
  }
};

// The first test is written so that a NaN fails it and becomes 0, which keeps the later
// conversions to unsigned pixel numbers defined.
float Clamped(float value) { return value >= 0.0f ? (value > 1.0f ? 1.0f : value) : 0.0f; }

// folder, then the format with its first "%d" replaced by the page number and the rest kept as
// it is. False when the format has no "%d" or the path does not fit.
bool PagePath(const char16_t* folder, const char16_t* format, uint32_t page, char16_t* out, size_t capacity) {
  // With folder "atlas/", format "page%d.png" and page 3, the mark is found at 4, "page" is
  // copied, then "3" and ".png" follow, giving "atlas/page3.png". No separator is added, so the
  // folder must end with its own.
  const char16_t* mark = format;
  while (*mark != 0 && !(mark[0] == u'%' && mark[1] == u'd')) ++mark;
  if (*mark == 0) return false;
  char16_t number[16];
  StringPrintf(number, 16, u"%u", page);
  if (!StringCopy(out, capacity, folder)) return false;
  const size_t start = StringLength(out);
  const size_t prefix = static_cast<size_t>(mark - format);
  // The >= keeps one unit free for the terminator that StringAppend needs to find the end.
  if (start + prefix >= capacity) return false;
  for (size_t i = 0; i < prefix; ++i) out[start + i] = format[i];
  out[start + prefix] = 0;
  return StringAppend(out, capacity, number) && StringAppend(out, capacity, mark + 2);
}

// One source pixel as red, green, blue, alpha.
void ToRgba(const uint8_t* pixel, uint8_t bitsPerPixel, uint8_t* out) {
  switch (bitsPerPixel) {
    case 8: out[0] = out[1] = out[2] = pixel[0], out[3] = 255; break;
    case 16: out[0] = out[1] = out[2] = pixel[0], out[3] = pixel[1]; break;
    case 24: out[0] = pixel[0], out[1] = pixel[1], out[2] = pixel[2], out[3] = 255; break;
    default: out[0] = pixel[0], out[1] = pixel[1], out[2] = pixel[2], out[3] = pixel[3]; break;
  }
}

// Copies the item's rectangle of its source (rows bottom-up) onto the page (rows top-down, as
// the PNG is written), skipping whatever falls outside either.
void CopyItem(const AtlasItem& item, const C3DTextureRaw& source, uint8_t* page, uint32_t pageWidth,
              uint32_t pageHeight) {
  // Signed 64-bit values let a rectangle that reaches below the source's last row give a negative
  // index, which the range test can catch, instead of wrapping to a large one.
  const int64_t sw = source.GetWidth(), sh = source.GetHeight();
  const uint32_t bytes = source.GetBitsPerPixel() / 8;
  if (bytes == 0 || source.GetPixels() == nullptr) return;
  const int64_t sourcePixels = sw * sh, pagePixels = static_cast<int64_t>(pageWidth) * pageHeight;
  for (uint32_t r = 0; r < item.h; ++r) {
    for (uint32_t c = 0; c < item.w; ++c) {
      // The source row is counted from the end. With an 8 by 4 source, x0 = 2 and y0 = 1, the
      // first pixel is 2 + (4 - 1 - 0 - 1) * 8 = 18, in stored row 2, the second row from the top.
      const int64_t from = item.x0 + c + (sh - item.y0 - r - 1) * sw;
      const int64_t to = item.px + c + static_cast<int64_t>(item.py + r) * pageWidth;
      if (from < 0 || from >= sourcePixels || to < 0 || to >= pagePixels) continue;
      ToRgba(source.GetPixels() + from * bytes, source.GetBitsPerPixel(), page + to * 4);
    }
  }
}

}  // namespace

TResult C3DObjectPrivate::SaveTextureToFile(const char16_t* path) {
  (void)path;
  LogPrint(m_pWorld->logPath, 0, u"# C3DObjectPrivate::SaveTextureToFile not implemented !\n");
  return RESULT_FAILED;
}

// Works in stages: collect the items, sort them, place them, compare areas, write the page files,
// then remap the mesh. The mesh is untouched until the last stage, so a failure before it leaves
// textures and coordinates as they were. RESULT_OK does not prove that an atlas was made: it is
// also returned when there are no groups, when no group takes part and when the pages would save
// nothing.
TResult C3DObjectPrivate::MakeTextureAtlas(const char16_t* folder, const char16_t* format, const uint32_t* exclusions,
                                           uint16_t maxWidth, uint16_t maxHeight) {
  char16_t path[kWorldTextUnits];
  // A trial path for page 0 rejects a bad format or a too long folder before any work is done. The
  // buffer is reused later for source and page paths.
  if (folder == nullptr || format == nullptr || !PagePath(folder, format, 0, path, kWorldTextUnits)) {
    return RESULT_FAILED;
  }
  const uint32_t groups = m_groupCount;
  if (groups == 0) return RESULT_OK;
  AtlasWork work;
  // The group count is an upper limit both for the items and for the distinct textures, so these
  // arrays never need to grow.
  work.items = static_cast<AtlasItem*>(MemoryCalloc(groups, sizeof(AtlasItem), __FILE__, __LINE__));
  work.order = static_cast<uint32_t*>(MemoryCalloc(groups, sizeof(uint32_t), __FILE__, __LINE__));
  work.textures = static_cast<C3DTexture**>(MemoryCalloc(groups, sizeof(C3DTexture*), __FILE__, __LINE__));
  CTextureAtlasPages pages(maxWidth, maxHeight);
  if (work.items == nullptr || work.order == nullptr || work.textures == nullptr || Failed(pages.Start())) {
    m_pWorld->lastResult = RESULT_OUT_OF_MEMORY;
    return RESULT_OUT_OF_MEMORY;
  }

  // Collect: one item per textured group that takes part.
  for (uint32_t g = 0; g < groups; ++g) {
    C3DTexture* texture = GetGroupTexture(g, 0);
    if (texture == nullptr || (exclusions != nullptr && exclusions[g * kExclusionWords + kExcludedWord] != 0)) continue;
    AtlasItem& item = work.items[work.itemCount];
    item.group = g;
    item.texture = 0;
    while (item.texture < work.textureCount && work.textures[item.texture] != texture) ++item.texture;
    // Textures are compared by pointer. Groups with the same texture object get the same number,
    // so its file is decoded and its area counted once.
    if (item.texture == work.textureCount) work.textures[work.textureCount++] = texture;
    C3DVector2 minimum, maximum;
    GetGroupUVBounds(g, &minimum, &maximum);
    item.umin = Clamped(minimum.x);
    item.vmin = Clamped(minimum.y);
    const float umax = Clamped(maximum.x), vmax = Clamped(maximum.y);
    item.textureWidth = texture->GetWidth();
    item.textureHeight = texture->GetHeight();
    // The rectangle is widened to whole pixels and the lost fraction is kept. With a width of 10,
    // a minimum of 0.25 and a maximum of 0.75, left is 2.5, x0 is 2, fx is 0.5, x1 is 8 and w is
    // 6.
    const double left = static_cast<double>(item.umin) * item.textureWidth;
    const double top = static_cast<double>(item.vmin) * item.textureHeight;
    item.x0 = static_cast<uint32_t>(std::floor(left));
    item.y0 = static_cast<uint32_t>(std::floor(top));
    const auto x1 = static_cast<uint32_t>(std::ceil(static_cast<double>(umax) * item.textureWidth));
    const auto y1 = static_cast<uint32_t>(std::ceil(static_cast<double>(vmax) * item.textureHeight));
    // When all coordinates meet on one pixel border both ends are equal, and the size is 0 rather
    // than an unsigned underflow.
    item.w = x1 > item.x0 ? x1 - item.x0 : 0;
    item.h = y1 > item.y0 ? y1 - item.y0 : 0;
    item.fx = static_cast<float>(left - item.x0);
    item.fy = static_cast<float>(top - item.y0);
    item.share = -1;
    // The search stops at the first equal rectangle of the same texture. That item cannot itself
    // be sharing, because its own search would have found a still earlier match, so share always
    // leads to a placed item in one step.
    for (uint32_t earlier = 0; earlier < work.itemCount; ++earlier) {
      const AtlasItem& other = work.items[earlier];
      if (other.texture == item.texture && other.x0 == item.x0 && other.y0 == item.y0 && other.w == item.w &&
          other.h == item.h) {
        item.share = static_cast<int32_t>(earlier);
        break;
      }
    }
    ++work.itemCount;
  }
  if (work.itemCount == 0) return RESULT_OK;

  // Order: the tallest first; of equal heights the higher group number first.
  for (uint32_t i = 0; i < work.itemCount; ++i) work.order[i] = i;
  // An insertion sort. Group numbers differ, so the order is fully determined: heights 16, 32, 32
  // in groups 0, 1, 2 give the order 2, 1, 0.
  for (uint32_t i = 1; i < work.itemCount; ++i) {
    const uint32_t moving = work.order[i];
    uint32_t j = i;
    for (; j > 0; --j) {
      const AtlasItem& a = work.items[work.order[j - 1]];
      const AtlasItem& b = work.items[moving];
      if (a.h > b.h || (a.h == b.h && a.group > b.group)) break;
      work.order[j] = work.order[j - 1];
    }
    work.order[j] = moving;
  }

  // Place the items that do not share, then size the pages.
  for (uint32_t i = 0; i < work.itemCount; ++i) {
    AtlasItem& item = work.items[work.order[i]];
    if (item.share < 0 && Failed(pages.Place(item.w, item.h, &item.page, &item.px, &item.py))) return RESULT_FAILED;
  }
  // This needs a pass of its own, since the sort may put a sharing item ahead of the one it refers
  // to.
  for (uint32_t i = 0; i < work.itemCount; ++i) {
    AtlasItem& item = work.items[i];
    if (item.share < 0) continue;
    const AtlasItem& placed = work.items[item.share];
    item.page = placed.page, item.px = placed.px, item.py = placed.py;
  }
  const uint32_t pageCount = pages.GetPageCount();
  work.pageWidths = static_cast<uint32_t*>(MemoryCalloc(pageCount, sizeof(uint32_t), __FILE__, __LINE__));
  work.pageHeights = static_cast<uint32_t*>(MemoryCalloc(pageCount, sizeof(uint32_t), __FILE__, __LINE__));
  if (work.pageWidths == nullptr || work.pageHeights == nullptr) return RESULT_FAILED;
  uint64_t pageArea = 0;
  for (uint32_t page = 0; page < pageCount; ++page) {
    // Each page is measured by the furthest right and bottom edge of its items; 64 bits keep the
    // sums from wrapping.
    uint64_t right = 0, bottom = 0;
    for (uint32_t i = 0; i < work.itemCount; ++i) {
      const AtlasItem& item = work.items[i];
      if (item.page != page) continue;
      if (static_cast<uint64_t>(item.px) + item.w > right) right = static_cast<uint64_t>(item.px) + item.w;
      if (static_cast<uint64_t>(item.py) + item.h > bottom) bottom = static_cast<uint64_t>(item.py) + item.h;
    }
    work.pageWidths[page] = AtlasPageSide(right);
    work.pageHeights[page] = AtlasPageSide(bottom);
    if (work.pageWidths[page] == 0 || work.pageHeights[page] == 0) return RESULT_FAILED;
    pageArea += static_cast<uint64_t>(work.pageWidths[page]) * work.pageHeights[page];
  }

  // The gain test, over the decoded sources; a source that cannot be decoded changes nothing.
  work.sources = static_cast<C3DTextureRaw**>(MemoryCalloc(work.textureCount, sizeof(C3DTextureRaw*), __FILE__, __LINE__));
  if (work.sources == nullptr) return RESULT_FAILED;
  uint64_t sourceArea = 0;
  for (uint32_t t = 0; t < work.textureCount; ++t) {
    const char16_t* name = work.textures[t]->GetName();
    if (name == nullptr || !StringCopy(path, kWorldTextUnits, m_pWorld->dataPath) ||
        !StringAppend(path, kWorldTextUnits, name)) {
      return RESULT_FAILED;
    }
    work.sources[t] = new C3DTextureRaw(m_pWorld);
    if (work.sources[t] == nullptr || Failed(work.sources[t]->LoadFromFile(path))) return RESULT_FAILED;
    // The whole texture counts, not just the part the groups use, so unused borders are part of
    // what an atlas can save.
    sourceArea += static_cast<uint64_t>(work.sources[t]->GetWidth()) * work.sources[t]->GetHeight();
  }
  // Equal areas are no gain. Two 256 by 256 sources hold 131072 pixels, and a single 512 by 256
  // page holds as many, so the mesh would keep its textures.
  if (pageArea >= sourceArea) return RESULT_OK;

  // Write every page before anything of the mesh changes.
  for (uint32_t page = 0; page < pageCount; ++page) {
    const uint32_t width = work.pageWidths[page], height = work.pageHeights[page];
    // Zeroed memory leaves the gaps between rectangles black with alpha 0.
    auto* pixels = static_cast<uint8_t*>(MemoryCalloc(static_cast<size_t>(width) * height, 4, __FILE__, __LINE__));
    if (pixels == nullptr) return RESULT_FAILED;
    for (uint32_t i = 0; i < work.itemCount; ++i) {
      const AtlasItem& item = work.items[work.order[i]];
      if (item.page == page) CopyItem(item, *work.sources[item.texture], pixels, width, height);
    }
    C3DTextureRaw* image = new C3DTextureRaw(m_pWorld);
    TResult written = RESULT_FAILED;
    if (image != nullptr && PagePath(folder, format, page, path, kWorldTextUnits)) {
      image->Attach(static_cast<uint16_t>(width), static_cast<uint16_t>(height), 32, pixels);
      written = image->SaveToFile(path);
    }
    // The image was given the pixel buffer by Attach, so it goes first and the buffer is freed
    // here afterwards, whether or not the page was written.
    delete image;
    MemoryFree(pixels, __FILE__, __LINE__);
    if (Failed(written)) return RESULT_FAILED;
  }

  // Remap: each group takes its page first; only then do its coordinates move, each vertex once.
  work.remapped = static_cast<uint8_t*>(MemoryCalloc(m_vertexCount != 0 ? m_vertexCount : 1, 1, __FILE__, __LINE__));
  if (work.remapped == nullptr) return RESULT_FAILED;
  TResult result = RESULT_OK;
  const uint32_t indexTotal = m_pIndex != nullptr ? m_pIndex->GetIndexCount() : 0;
  Lock();
  for (uint32_t i = 0; i < work.itemCount; ++i) {
    const AtlasItem& item = work.items[i];
    const float pageWidth = static_cast<float>(work.pageWidths[item.page]);
    const float pageHeight = static_cast<float>(work.pageHeights[item.page]);
    const DrawGroup* drawn = GetDrawnGroup(item.group);
    // A group whose page cannot be loaded is passed over before its coordinates are touched. The
    // other groups are still remapped, and the call reports failure at the end.
    if (!PagePath(folder, format, item.page, path, kWorldTextUnits) ||
        Failed(LoadOneTextureFromFile(kPageTextureFlags, kPageTextureKey, path, static_cast<int32_t>(item.group), 0))) {
      result = RESULT_FAILED;
      continue;
    }
    if (drawn == nullptr) continue;
    // The end is computed in 64 bits so that firstIndex plus indexCount cannot wrap, and the walk
    // also stops at the end of the index list.
    for (uint64_t position = drawn->firstIndex;
         position < static_cast<uint64_t>(drawn->firstIndex) + drawn->indexCount && position < indexTotal; ++position) {
      const uint64_t vertex = static_cast<uint64_t>(GetIndex(static_cast<uint32_t>(position))) + drawn->baseVertex;
      // Triangles and groups share vertices. Without the mark, a vertex met twice would have its
      // already moved coordinates transformed again.
      if (vertex >= m_vertexCount || work.remapped[vertex] != 0) continue;
      work.remapped[vertex] = 1;
      C3DVector2 uv;
      GetVertexUV(&uv, static_cast<uint32_t>(vertex));
      // Continuing the example of width 10, with px = 64 on a page 128 wide, u = 0.75 becomes (0.5
      // * 10 + 64 + 0.5) / 128 = 69.5 / 128. That is source pixel 7.5, less x0, moved by px.
      SetVertexUV(static_cast<uint32_t>(vertex),
                  ((uv.x - item.umin) * item.textureWidth + item.px + item.fx) / pageWidth,
                  ((uv.y - item.vmin) * item.textureHeight + item.py + item.fy) / pageHeight);
    }
  }
  Unlock(1);
  return result;
}
