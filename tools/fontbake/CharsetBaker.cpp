/*
 * Bakes the characters of several languages' texts into glyph pages and a stream that describes
 * them. The symbol table maps characters to codes; it is inverted here to find which character
 * each code draws. Each page of 256 codes is then rasterised, its glyph rectangles and font info
 * are collected, and its picture is saved. The stream is put together last: header, page records
 * with masks and remap tables, then all rectangles, then all infos.
 */
#include "fontbake/CharsetBaker.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

#include "Font/FontRecords.h"
#include "Font/TrueTypePage.h"
#include "Tarnel3D/3DTextureRaw.h"
#include "Tarnel3D/3DWorldData.h"
#include "platform/text/Utf.h"
#include "textwrite/TextWriter.h"

namespace fontbake {
namespace {

constexpr int16_t kCharsetVersion = 6;

void Put16(std::string* out, uint16_t value) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>(value >> 8));
}

void Put32(std::string* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>(value >> (8 * i)));
}

// The page as PNG: white, the coverage as alpha, top row first.
bool WritePage(const CTrueTypePage& page, const std::string& path) {
  const size_t pixels = size_t{kTrueTypePageWidth} * page.PageHeight();
  // Filling with 255 makes every pixel opaque white; the loop then replaces only the alpha.
  std::vector<uint8_t> rgba(pixels * 4, 255);
  for (size_t i = 0; i < pixels; ++i) rgba[4 * i + 3] = page.Page()[i];
  auto world = std::make_unique<CWorldData>();
  C3DTextureRaw image(world.get());
  image.Attach(static_cast<uint16_t>(kTrueTypePageWidth), static_cast<uint16_t>(page.PageHeight()), 32, rgba.data());
  char16_t name[4096];
  // A path that does not convert into the buffer is reported as a failed write.
  if (!platform::Utf8ToUtf16(path.c_str(), name, 4096)) return false;
  return image.SaveToFile(name) == 0;
}

}  // namespace

// Results reach font in two steps: symbols once the font file is read, pages and stream only after
// the last page is saved. A failure in between leaves new symbols beside the old stream, and the
// pictures already written stay in the folder.
bool BakeCharset(const std::string& fontPath, const std::vector<CharsetLanguage>& languages, uint32_t referenceSize,
                 int32_t spacing, const std::string& folder, CharsetFont* font, std::string* error,
                 uint32_t faceIndex) {
  std::ifstream in(fontPath, std::ios::binary);
  const std::string face((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened has its fail bit set without end of file.
  if (!in.good() && !in.eof()) {
    *error = "cannot read " + fontPath;
    return false;
  }
  std::vector<std::u16string> all;
  for (const CharsetLanguage& language : languages) all.insert(all.end(), language.texts.begin(), language.texts.end());
  font->symbols = textwrite::MakeSymbolTable(all);
  // The character of every code: control codes keep their own value, unused codes have none.
  std::vector<uint32_t> characters;
  // Inverts the symbol table, growing the list to the highest code in use; gaps stay 0, meaning no
  // character.
  for (size_t c = 0; c < font->symbols.size(); ++c) {
    const char16_t code = font->symbols[c];
    if (code == 0xFFFF) continue;
    if (characters.size() <= code) characters.resize(size_t{code} + 1, 0);
    characters[code] = static_cast<uint32_t>(c);
  }
  // Guarantees at least one page, so masks[0] below exists even without any codes.
  if (characters.empty()) characters.resize(1, 0);
  // Rounds up: 300 codes need (300 + 255) / 256 = 2 pages.
  const uint32_t pages = static_cast<uint32_t>((characters.size() + 255) / 256);
  std::vector<uint32_t> masks(pages, 0);
  for (const CharsetLanguage& language : languages) {
    masks[0] |= language.mask;
    for (const std::u16string& text : language.texts) {
      for (char16_t unit : text) {
        // A character's page follows from its code, not its own value: code 300 marks page 1.
        // Characters without a code are passed over.
        if (unit < font->symbols.size() && font->symbols[unit] != 0xFFFF) masks[font->symbols[unit] / 256] |= language.mask;
      }
    }
  }
  std::string rects, infos;
  // One page object serves every round, so its rectangles, info and picture are taken before the
  // next Build.
  CTrueTypePage page;
  if (page.Open(reinterpret_cast<const uint8_t*>(face.data()), face.size(), faceIndex) != 0) {
    *error = "not a usable font face: " + fontPath;
    return false;
  }
  for (uint32_t p = 0; p < pages; ++p) {
    std::vector<uint32_t> pageCharacters(256, 0);
    // Control codes are line breaks and tags, never glyphs.
    for (uint32_t k = 0; k < 256 && p * 256 + k < characters.size(); ++k) {
      // Only the glyph is withheld for codes below the space; the remap table still lists their
      // characters.
      if (p * 256 + k >= u' ') pageCharacters[k] = characters[p * 256 + k];
    }
    if (page.Build(pageCharacters.data(), 256, referenceSize, spacing, false) != 0) {
      *error = "cannot rasterise page " + std::to_string(p);
      return false;
    }
    for (uint32_t k = 0; k < 256; ++k) {
      // Codes without a character get no glyph.
      const GlyphRect rect = pageCharacters[k] != 0 ? page.Rects()[k] : GlyphRect{};
      uint8_t bytes[kGlyphRectBytes];
      WriteGlyphRect(bytes, rect);
      rects.append(reinterpret_cast<const char*>(bytes), sizeof(bytes));
    }
    uint8_t info[kFontInfoBytes];
    WriteFontInfo(info, page.Info());
    infos.append(reinterpret_cast<const char*>(info), sizeof(info));
    const std::string path = folder + "/charset." + std::to_string(p) + ".png";
    if (!WritePage(page, path)) {
      *error = "cannot write " + path;
      return false;
    }
  }
  font->pages = pages;
  font->stream.clear();
  Put16(&font->stream, static_cast<uint16_t>(kCharsetVersion));
  Put32(&font->stream, pages);
  Put32(&font->stream, pages);
  for (uint32_t p = 0; p < pages; ++p) {
    const size_t first = size_t{p} * 256;
    // Full pages list 256 characters and the last one the rest: 300 codes give 256 and 44. The
    // page count was rounded up from the same size, so first stays below it and the subtraction
    // cannot wrap.
    const size_t remapCount = std::min<size_t>(256, characters.size() - first);
    Put32(&font->stream, masks[p]);
    Put32(&font->stream, 0);
    Put32(&font->stream, static_cast<uint32_t>(remapCount));
    for (size_t k = 0; k < remapCount; ++k) Put16(&font->stream, static_cast<uint16_t>(characters[first + k]));
  }
  // Rectangles and infos were gathered in page order, the same order as the records above, so a
  // page's number finds its part in each block.
  font->stream += rects;
  font->stream += infos;
  return true;
}

}  // namespace fontbake
