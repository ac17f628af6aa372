#pragma once
// Bakes a charset font: the characters that the texts of every language use, coded as textwrite's
// symbol table codes them (control codes keep their value; printable ASCII and every character
// used get 32, 33, ... in character order), rasterised with FreeType onto pages of 256 codes, code
// c on page c / 256. Each page carries the OR of the charset masks of the languages whose texts
// use one of its characters (page 0, with ASCII, those of all). The result is the charset stream
// (version 6) and one white-with-coverage-alpha PNG per page. Each page's remap table turns its
// codes back into characters: entry k of page p is the character coded p x 256 + k (control
// codes stand for themselves); a page's table ends with its last code.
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

// Writes folder/charset.%d.png for every page and fills font, with face faceIndex of the file (a
// font collection holds several). False, with a reason, when the face cannot be read or a page
// cannot be rasterised or written.
bool BakeCharset(const std::string& fontPath, const std::vector<CharsetLanguage>& languages, uint32_t referenceSize,
                 int32_t spacing, const std::string& folder, CharsetFont* font, std::string* error,
                 uint32_t faceIndex = 0);

}  // namespace fontbake
