// Archive lookup over arbitrary files: the indexed lookup must answer exactly what the walk of
// the file answers, for names taken from the archive itself and for a few others.
// Input: one byte that chooses the start offset (its value mod 16), then the file.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "TarnelUtils/PackerScanner.h"
#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsPacker.h"

namespace {

std::u16string Wide(const uint8_t* bytes, size_t length) {
  std::u16string wide;
  for (size_t i = 0; i < length; ++i) wide.push_back(bytes[i]);
  return wide;
}

// Wanted names: prefixes and variants of the names the walk hands out, plus fixed ones.
std::vector<std::u16string> WantedNames(FILE* file, int32_t start) {
  std::vector<std::u16string> names = {u"a", u"A", u"*", u"*=1", std::u16string(259, u'a'), std::u16string(260, u'a')};
  CPackerScanner scanner(file, start, kBuildScrambleKey);
  PackerScanEntry entry;
  for (int i = 0; i < 16 && scanner.Next(&entry) == CPackerScanner::Step::Entry; ++i) {
    if (entry.nameLength == 0) continue;
    std::u16string name = Wide(entry.name, entry.nameLength);
    names.push_back(name);
    names.push_back(name.substr(0, (name.size() + 1) / 2));
    for (char16_t& unit : name) unit = unit >= u'a' && unit <= u'z' ? unit - 32 : unit;
    names.push_back(name);
    names.push_back(name + u"x");
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const std::string path = "/tmp/fuzz_archive_lookup." + std::to_string(getpid()) + ".pak";
  FILE* out = fopen(path.c_str(), "wb");
  if (out == nullptr) return 0;
  fwrite(data + 1, 1, size - 1, out);
  fclose(out);

  const int32_t start = data[0] % 16;
  const std::u16string path16(path.begin(), path.end());
  PackerEntry indexed;
  PackerEntry walked;
  if (PackerOpenArchive(&indexed, path16.c_str(), start) != RESULT_OK ||
      PackerOpenArchive(&walked, path16.c_str(), start) != RESULT_OK) {
    abort();
  }
  for (const std::u16string& name : WantedNames(walked.file, start)) {
    const TResult a = FindPackerEntry(name.c_str(), &indexed);
    const TResult b = PackerScanLinear(name.c_str(), &walked);
    if (a != b) abort();
    if (a == RESULT_OK && (indexed.entrySize != walked.entrySize || ftello(indexed.file) != ftello(walked.file) ||
                           std::u16string(name.c_str()) != indexed.entryName)) {
      abort();
    }
  }
  PackerCloseArchive(&indexed);
  PackerCloseArchive(&walked);
  return 0;
}
