/*
 * Reads a charset stream into per-page tables and draws the glyphs of each page as one draw group
 * of a shared mesh. The three loaders wrap their source in a stream and pass it through ReadStream
 * to ReadCharset, which has AllocatePages make the tables before ReadPages fills them. A batch
 * must run as BeginBatch, then NextQuadVertex for each glyph, then EndBatch, because all three
 * share the per-page vertex counters. FreePages returns the font to zero pages, also after a load
 * that stopped halfway.
 */
#include "Font/FontEx.h"

#include <cstring>

#include "Strings/StringTableFile.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/DrawGroup.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream_File.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "TarnelUtils/UtilsStream_Packer.h"

namespace {

// The smallest page record: mask, second value and remap count.
constexpr uint64_t kPageRecordBytes = 12;

}  // namespace

CTarnelFontEx::~CTarnelFontEx() {
  FreePages();
}

// Also cleans up after a partial AllocatePages, where some blocks exist but m_pageCount is still
// 0. The infos and glyph rectangles are left to FreeTables.
void CTarnelFontEx::FreePages() {
  for (uint32_t p = 0; p < m_pageCount && m_pPages != nullptr; ++p) MemoryFree(m_pPages[p].remap, __FILE__, __LINE__);
  MemoryFree(m_pPages, __FILE__, __LINE__);
  MemoryFree(m_pCounters, __FILE__, __LINE__);
  m_pPages = nullptr;
  m_pCounters = nullptr;
  m_pageCount = 0;
  m_textureCount = 0;
  FreeTables();
}

// Expects the old tables to be freed already, since it overwrites the pointers. On false the
// caller must run FreePages, which releases the blocks that were obtained.
bool CTarnelFontEx::AllocatePages(uint32_t pages) {
  if (pages == 0) return true;
  // Zeroed records matter: a page whose remap table was not read yet has a null pointer and count
  // 0, so FreePages can walk all pages at any point.
  m_pPages = static_cast<CharsetPage*>(MemoryCalloc(pages, sizeof(CharsetPage), __FILE__, __LINE__));
  m_pInfo = static_cast<FontInfo*>(MemoryCalloc(pages, sizeof(FontInfo), __FILE__, __LINE__));
  m_pCounters = static_cast<uint32_t*>(MemoryCalloc(pages, sizeof(uint32_t), __FILE__, __LINE__));
  m_pGlyphs = static_cast<GlyphRect*>(MemoryCalloc(uint64_t{pages} * kFontGlyphCodes, sizeof(GlyphRect), __FILE__,
                                                   __LINE__));
  if (m_pPages == nullptr || m_pInfo == nullptr || m_pCounters == nullptr || m_pGlyphs == nullptr) return false;
  // The counts are set only once all four blocks exist, so a nonzero page count implies usable
  // tables. Three pages give 768 glyph rectangles.
  m_pageCount = pages;
  m_infoCount = pages;
  m_glyphCount = pages * kFontGlyphCodes;
  return true;
}

TResult CTarnelFontEx::Create(uint32_t flags, uint32_t maxChars) {
  return MakeMeshObject(flags, maxChars);
}

TResult CTarnelFontEx::CreateFrom(CTarnelFont* source, uint32_t maxChars) {
  auto* charset = dynamic_cast<CTarnelFontEx*>(source);
  // A null source or one of another font type fails here, before this font's own pages are freed.
  if (charset == nullptr || Failed(MakeMeshLike(source, maxChars))) return RESULT_FAILED;
  FreePages();
  const uint32_t pages = charset->m_pageCount;
  if (!AllocatePages(pages)) {
    FreePages();
    return RESULT_FAILED;
  }
  m_textureCount = charset->m_textureCount;
  for (uint32_t p = 0; p < pages; ++p) {
    const CharsetPage& from = charset->m_pPages[p];
    // The count starts at 0 and is set only after the remap units are copied, so a record never
    // claims units it does not hold.
    m_pPages[p] = {from.charsetMask, from.second, nullptr, 0};
    if (from.remapCount > 0) {
      m_pPages[p].remap = static_cast<char16_t*>(MemoryAlloc(uint64_t{from.remapCount} * 2, __FILE__, __LINE__));
      if (m_pPages[p].remap == nullptr) {
        FreePages();
        return RESULT_FAILED;
      }
      std::memcpy(m_pPages[p].remap, from.remap, uint64_t{from.remapCount} * 2);
      m_pPages[p].remapCount = from.remapCount;
    }
  }
  std::memcpy(m_pGlyphs, charset->m_pGlyphs, uint64_t{m_glyphCount} * sizeof(GlyphRect));
  std::memcpy(m_pInfo, charset->m_pInfo, uint64_t{m_infoCount} * sizeof(FontInfo));
  if (pages > 0) {
    if (Failed(SizeMesh(pages))) return RESULT_FAILED;
    // Groups are numbered like pages, so the texture of page p goes on group p.
    for (uint32_t p = 0; p < pages; ++p) m_pObject->SetGroupTexture(source->GetPageTexture(p), p, 0);
  }
  return RESULT_OK;
}

TResult CTarnelFontEx::Release() {
  // The pages are freed whatever the base class reports, and its result is still the one returned.
  const TResult result = CTarnelFont::Release();
  FreePages();
  return result;
}

const FontInfo* CTarnelFontEx::GlyphInfo(uint32_t code) const {
  const uint32_t page = code / kFontGlyphCodes;
  return page < m_pageCount ? &m_pInfo[page] : nullptr;
}

// Without this reset, NextQuadVertex would go on from where the previous batch ended.
void CTarnelFontEx::BeginBatch() {
  for (uint32_t p = 0; p < m_pageCount; ++p) m_pCounters[p] = 0;
}

// Each page owns a fixed range of 6 * m_maxChars vertices, so glyphs of mixed pages still end up
// contiguous per group. With m_maxChars 100, the third glyph of page 1 starts at 1 * 600 + 12 =
// 612. The code must lie on an existing page, as the counter is indexed without a check.
uint32_t CTarnelFontEx::NextQuadVertex(uint32_t code, uint32_t quadIndex) {
  (void)quadIndex;
  const uint32_t page = code / kFontGlyphCodes;
  const uint32_t vertex = page * 6 * m_maxChars + m_pCounters[page];
  m_pCounters[page] += 6;
  return vertex;
}

void CTarnelFontEx::EndBatch(uint32_t drawnQuads) {
  (void)drawnQuads;
  const uint32_t range = 6 * m_maxChars;
  for (uint32_t p = 0; p < m_pageCount; ++p) {
    // Only the part of the range filled in this batch is drawn: two glyphs on a page give 12
    // vertices and 4 triangles, and a page without glyphs gets counts of 0.
    m_pObject->SetGroup(p, p * range, m_pCounters[p], p * range, m_pCounters[p], m_pCounters[p] / 3,
                        kPrimitiveTriangleList, m_cullMode, -1);
  }
}

uint32_t CTarnelFontEx::WrapTextEx(float sx, float sy, const char16_t* source, char16_t* destination,
                                   uint32_t capacity, uint16_t maxWidth, char16_t breakCharacter,
                                   const char16_t* noBreakAfter, const char16_t* noBreakBefore) {
  (void)sy;
  return Wrap(sx, source, destination, capacity, maxWidth, breakCharacter, noBreakAfter, noBreakBefore, false, true);
}

void CTarnelFontEx::RemapText(char16_t* text) {
  for (; text != nullptr && *text != 0; ++text) {
    // Unit 321 is index 65 of page 1. Each unit is replaced once, in place, and the result is not
    // looked up again.
    const uint32_t page = *text / kFontGlyphCodes, index = *text % kFontGlyphCodes;
    if (page < m_pageCount && index < m_pPages[page].remapCount) *text = m_pPages[page].remap[index];
  }
}

TResult CTarnelFontEx::SetPageTextures(C3DTexture* const* textures, uint32_t count) {
  // A count of 0 succeeds even without textures or a mesh.
  if (count > m_textureCount || count > m_pageCount || (count > 0 && (textures == nullptr || m_pObject == nullptr))) {
    return RESULT_FAILED;
  }
  for (uint32_t i = 0; i < count; ++i) m_pObject->SetGroupTexture(textures[i], i, 0);
  return RESULT_OK;
}

// Needs AllocatePages to have run for the same number of pages. A failure leaves the tables read
// so far in place for the caller to free.
TResult CTarnelFontEx::ReadPages(CUtilsStream* stream, uint32_t pages) {
  for (uint32_t p = 0; p < pages; ++p) {
    CharsetPage& page = m_pPages[p];
    uint32_t count = 0;
    if (!ReadStreamLE32(stream, &page.charsetMask) || !ReadStreamLE32(stream, &page.second) ||
        !ReadStreamLE32(stream, &count)) {
      return RESULT_FAILED;
    }
    uint64_t left = 0;
    // Checked before allocating, so a false count cannot ask for more memory than the stream could
    // fill. The product is 64-bit because a 32-bit one would wrap for counts from 0x80000000 up.
    if (!StreamBytesLeft(stream, &left) || uint64_t{count} * 2 > left) return RESULT_FAILED;
    if (count == 0) continue;
    page.remap = static_cast<char16_t*>(MemoryAlloc(uint64_t{count} * 2, __FILE__, __LINE__));
    if (page.remap == nullptr) return RESULT_OUT_OF_MEMORY;
    page.remapCount = count;
    if (!ReadUnits(stream, page.remap, count)) return RESULT_FAILED;
  }
  return RESULT_OK;
}

TResult CTarnelFontEx::ReadCharset(CUtilsStream* stream) {
  uint16_t version = 0;
  if (stream == nullptr || !ReadStreamLE16(stream, &version) || static_cast<int16_t>(version) != kCharsetVersion) {
    return RESULT_FAILED;
  }
  FreePages();
  uint32_t pages = 0, textures = 0;
  uint64_t left = 0;
  // The size test asks for the least a charset of this many pages can take, with empty remap
  // tables: 12 + 4096 + 12 = 4120 bytes a page, so 8240 for two. It runs before any table is
  // allocated.
  bool sound = ReadStreamLE32(stream, &pages) && ReadStreamLE32(stream, &textures) && pages <= kLargestCharsetPages &&
               textures <= pages && StreamBytesLeft(stream, &left) &&
               uint64_t{pages} * (kPageRecordBytes + kFontGlyphCodes * kGlyphRectBytes + kFontInfoBytes) <= left;
  sound = sound && AllocatePages(pages) && Succeeded(ReadPages(stream, pages)) &&
          ReadGlyphRects(stream, m_pGlyphs, m_glyphCount);
  for (uint32_t p = 0; sound && p < pages; ++p) sound = ReadFontInfo(stream, &m_pInfo[p]);
  // A font without a mesh still keeps its tables. Otherwise the old mesh contents are released
  // first and sized anew for the page count, except for a charset of 0 pages, which gets no
  // groups.
  if (sound && m_pObject != nullptr) {
    m_pObject->Release();
    sound = pages == 0 || Succeeded(SizeMesh(pages));
  }
  if (!sound) {
    FreePages();
    return RESULT_FAILED;
  }
  // Set last, so SetPageTextures accepts no textures until a charset has loaded completely.
  m_textureCount = textures;
  return RESULT_OK;
}

// Takes ownership of the stream and deletes it whether or not it opened. A null stream counts as
// out of memory and is also recorded in the world.
TResult CTarnelFontEx::ReadStream(CUtilsStream* stream) {
  if (stream == nullptr) {
    if (m_pWorld != nullptr) m_pWorld->lastResult = RESULT_OUT_OF_MEMORY;
    return RESULT_OUT_OF_MEMORY;
  }
  TResult result = RESULT_FAILED;
  if (Succeeded(stream->Open())) {
    if (Succeeded(ReadCharset(stream))) result = RESULT_OK;
    stream->Close();
  }
  delete stream;
  return result;
}

TResult CTarnelFontEx::MakeFontCharsetFromAddress(const uint8_t* data, uint32_t size) {
  if (data == nullptr) return RESULT_FAILED;
  return ReadStream(new CUtilsStream_Memory(kStreamRead, data, size));
}

TResult CTarnelFontEx::LoadFontCharsetFromPacker(PackerEntry* entry) {
  if (entry == nullptr) return RESULT_FAILED;
  return ReadStream(new CUtilsStream_Packer(kStreamRead, entry));
}

TResult CTarnelFontEx::LoadFontCharsetFromFile(const char16_t* path) {
  if (path == nullptr) return RESULT_FAILED;
  return ReadStream(new CUtilsStream_File(kStreamRead, path));
}
