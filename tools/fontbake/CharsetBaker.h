#pragma once
// Bakes a charset font: the characters that the texts of every language use, coded as textwrite's
// symbol table codes them (code 0 stays 0; printable ASCII and every character used get 1, 2, ...
// in character order), rasterised with FreeType onto pages of 256 codes, code c on page c / 256.
// Each page carries the OR of the charset masks of the languages whose texts use one of its
// characters (page 0, with ASCII, those of all). The result is the charset stream (version 6, no
// remap tables) and one white-with-coverage-alpha PNG per page.
#include <cstdint>
#include <string>
#include <vector>

namespace fontbake {

struct CharsetLanguage {
  uint32_t mask;
  std::vector<std::u16string> texts;
};

struct CharsetFont {
  std::string stream;            // the charset stream's bytes
  std::vector<char16_t> symbols;  // the symbol table: entry c is the code of character c
  uint32_t pages = 0;
};

// Writes folder/charset.%d.png for every page and fills font. False, with a reason, when the face
// cannot be read or a page cannot be rasterised or written.
bool BakeCharset(const std::string& fontPath, const std::vector<CharsetLanguage>& languages, uint32_t referenceSize,
                 int32_t spacing, const std::string& folder, CharsetFont* font, std::string* error);

}  // namespace fontbake
