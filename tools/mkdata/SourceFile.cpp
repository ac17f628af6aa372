/*
 * Loads a source file in one read and cuts it into lines numbered from 1, and trims blanks from
 * text.
 */
#include "mkdata/SourceFile.h"

#include <fstream>
#include <iterator>

namespace mkdata {

bool ReadSourceFile(const std::string& root, const std::string& name, SourceFile* file, Diagnostics* diagnostics) {
  file->name = name;
  std::ifstream in(root + "/" + name, std::ios::binary);
  if (!in) {
    diagnostics->Error({name, 0}, "cannot be read");
    return false;
  }
  file->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  file->lines.clear();
  size_t start = 0;
  int number = 1;
  while (start < file->bytes.size()) {
    size_t end = file->bytes.find('\n', start);
    if (end == std::string::npos) end = file->bytes.size();
    file->lines.push_back({number++, file->bytes.substr(start, end - start)});
    start = end + 1;
  }
  return true;
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace mkdata
