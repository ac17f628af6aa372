#pragma once
// The sample's plain text files (texts/LL.PART.txt): the credits, the extra credits and the
// copyrights of a language, one line of the game's text per source line.
#include <string>
#include <vector>

#include "mkdata/SourceFile.h"

namespace mkdata {

struct PlainTextSource {
  std::string code;  // language code, "en", ...
  std::string part;  // "credits_main", "copyrights", or the extra credits' name
  std::vector<std::u16string> lines;
  Origin origin;
};

// Every texts/*.txt under root, by file name; a name not "code.part.txt" is an error.
void LoadPlainTexts(const std::string& root, std::vector<PlainTextSource>* texts, Diagnostics* diagnostics);

// Longest credits_main text, in units, terminator included.
inline constexpr size_t kMaxMainCredits = 3000;

// True for an empty text or a web address the game opens (platform::IsWebAddress).
bool IsSampleAddress(const std::u16string& text);

}  // namespace mkdata
