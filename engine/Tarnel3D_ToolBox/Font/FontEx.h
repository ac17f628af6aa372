#pragma once
// The charset font: pages of 256 glyphs, each with its own page texture, font info and draw group,
// for texts in indexed codes. Code c is glyph c mod 256 of page c / 256; a code whose page lies
// beyond the font takes no width and draws nothing. Everything comes from one charset stream:
//   int16 version 6, uint32 pages P (at most 256), uint32 textures T (at most P),
//   P page records {uint32 charset mask, uint32 second value, uint32 R, R UCS-2 remap units},
//   P x 256 glyph rectangles, P font infos; all little-endian.
#include <cstdint>

#include "Font/Font.h"

struct CharsetPage {
  uint32_t charsetMask;  // needed by a language when mask AND language mask is the language mask
  uint32_t second;
  char16_t* remap;
  uint32_t remapCount;
};

constexpr int16_t kCharsetVersion = 6;
constexpr uint32_t kLargestCharsetPages = 256;

class CTarnelFontEx : public CTarnelFont {
 public:
  explicit CTarnelFontEx(CWorldData* world) : CTarnelFont(world) {}
  ~CTarnelFontEx() override;

  TResult CreateFrom(CTarnelFont* source, uint32_t maxChars) override;
  // The mesh alone: the groups and tables come with the charset stream.
  TResult Create(uint32_t flags, uint32_t maxChars) override;
  TResult Release() override;

  // As WrapText, every width with its own page's info, codes beyond the pages dropped and a
  // trailing break character never kept.
  virtual uint32_t WrapTextEx(float sx, float sy, const char16_t* source, char16_t* destination, uint32_t capacity,
                              uint16_t maxWidth, char16_t breakCharacter, const char16_t* noBreakAfter,
                              const char16_t* noBreakBefore);
  virtual TResult MakeFontCharsetFromAddress(const uint8_t* data, uint32_t size);
  virtual TResult LoadFontCharsetFromPacker(PackerEntry* entry);
  virtual TResult LoadFontCharsetFromFile(const char16_t* path);
  // Texture i on group i; RESULT_FAILED, nothing attached, for more than the font's textures.
  virtual TResult SetPageTextures(C3DTexture* const* textures, uint32_t count);
  virtual void NoOp(uintptr_t argument) { (void)argument; }
  // Each unit whose page and index the remap tables cover becomes the table's entry.
  virtual void RemapText(char16_t* text);
  // A wrong version fails before anything changes; a failure after it leaves no pages.
  virtual TResult ReadCharset(CUtilsStream* stream);

  uint32_t GetPageCount() const { return m_pageCount; }
  uint32_t GetTextureCount() const { return m_textureCount; }
  const CharsetPage* GetPage(uint32_t page) const { return page < m_pageCount ? &m_pPages[page] : nullptr; }

 protected:
  const FontInfo* GlyphInfo(uint32_t code) const override;
  void BeginBatch() override;
  uint32_t NextQuadVertex(uint32_t code, uint32_t quadIndex) override;
  void EndBatch(uint32_t drawnQuads) override;
  bool SaturatesOnEveryHit() const override { return true; }

 private:
  void FreePages();
  TResult ReadPages(CUtilsStream* stream, uint32_t pages);
  TResult ReadStream(CUtilsStream* stream);
  // Allocates the page records, infos, counters and glyph table for P pages.
  bool AllocatePages(uint32_t pages);

  CharsetPage* m_pPages = nullptr;
  uint32_t m_pageCount = 0;
  uint32_t m_textureCount = 0;
  uint32_t* m_pCounters = nullptr;
};
