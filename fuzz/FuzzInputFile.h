#pragma once
// For readers that take a file name: each input is written to one temporary file per process
// (named once, reused for every input) and handed over as a UTF-16 path.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/text/Utf.h"

namespace fuzz {

// Writes the input under the process's temporary name; its UTF-8 path, or "" on failure.
inline std::string WriteInputFile(const char* target, const uint8_t* bytes, size_t size) {
  static const std::string path = [target] {
    std::string pattern = std::string("/tmp/") + target + "-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) abort();
    close(fd);
    return pattern;
  }();
  FILE* out = fopen(path.c_str(), "wb");
  if (out == nullptr) return "";
  const bool written = fwrite(bytes, 1, size, out) == size;
  if (fclose(out) != 0 || !written) return "";
  return path;
}

// The same, as the UTF-16 path the engine's readers take; false on failure.
inline bool WriteInputFile16(const char* target, const uint8_t* bytes, size_t size, char16_t* path16,
                             size_t capacity) {
  const std::string path = WriteInputFile(target, bytes, size);
  return !path.empty() && platform::Utf8ToUtf16(path.c_str(), path16, capacity);
}

}  // namespace fuzz
