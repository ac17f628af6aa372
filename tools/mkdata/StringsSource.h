#pragma once
// The string sources strings/LL.txt: "[game]" and "[commons]" sections of "id = text" lines in
// UTF-8 ("#" lines are comments; "\n" in a text is a line break, "\\" a backslash). English
// defines the ids and their order; every other language follows it.
#include <cstdint>
#include <string>
#include <vector>

#include "mkdata/SourceFile.h"

namespace mkdata {

struct StringEntry {
  std::string id;
  std::u16string text;
  Origin origin;
};

struct LanguageStrings {
  std::string code;  // the language table's code ("en", "jp", ...)
  uint32_t charsetMask = 0;
  Origin origin;  // the file
  std::vector<StringEntry> game;
  std::vector<StringEntry> commons;
};

// Reads one language's file. A line outside a section, a malformed line, an id given twice,
// malformed UTF-8, an unknown escape or a character outside the Basic Multilingual Plane is an
// error on its line.
bool ParseStringsFile(const SourceFile& file, LanguageStrings* language, Diagnostics* diagnostics);

// Puts the language's entries in the reference's order. An id the reference lacks is an error;
// an id the language lacks takes the reference's text, with a warning.
void AlignToReference(const LanguageStrings& reference, LanguageStrings* language, Diagnostics* diagnostics);

}  // namespace mkdata
