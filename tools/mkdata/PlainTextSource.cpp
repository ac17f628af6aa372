/*
 * Gathers the .txt names under root/texts, sorts them, and turns each file into one record of
 * code, part and lines. A bad name or an unreadable line is reported and skipped while the rest
 * still loads, so one run shows several problems.
 */
#include "mkdata/PlainTextSource.h"

#include <algorithm>
#include <filesystem>

#include "platform/shell/WebAddress.h"
#include "textwrite/TextWriter.h"

namespace mkdata {

void LoadPlainTexts(const std::string& root, std::vector<PlainTextSource>* texts, Diagnostics* diagnostics) {
  std::vector<std::string> names;
  std::error_code ignored;
  // With an error code given, a folder that cannot be opened yields an empty range: no texts and
  // no error.
  for (const auto& item : std::filesystem::directory_iterator(root + "/texts", ignored)) {
    if (item.is_regular_file() && item.path().extension() == ".txt") names.push_back(item.path().filename());
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    SourceFile file;
    if (!ReadSourceFile(root, "texts/" + name, &file, diagnostics)) continue;
    const std::string stem = name.substr(0, name.size() - 4);
    // The first dot splits the stem, so "en.a.b.txt" gives code "en" and part "a.b".
    const size_t dot = stem.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == stem.size()) {
      diagnostics->Error(file.At(0), "expected a name \"code.part.txt\"");
      continue;
    }
    PlainTextSource text{stem.substr(0, dot), stem.substr(dot + 1), {}, file.At(0)};
    for (const SourceLine& line : file.lines) {
      std::vector<std::u16string> units;
      std::string error;
      if (!textwrite::ParseLines(line.text, &units, &error)) {
        diagnostics->Error(file.At(line.number), error);
        continue;
      }
      // A line that parses to nothing still takes its place as an empty line.
      text.lines.push_back(units.empty() ? u"" : units[0]);
    }
    // The last line feed ends the file, not a line.
    if (!text.lines.empty() && text.lines.back().empty()) text.lines.pop_back();
    texts->push_back(std::move(text));
  }
}

bool IsSampleAddress(const std::u16string& text) { return text.empty() || platform::IsWebAddress(text.c_str()); }

}  // namespace mkdata
