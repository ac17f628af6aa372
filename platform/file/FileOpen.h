#pragma once
// Opens files named the Windows way: UTF-16 text with "\" separators. The path is used as given
// (the program's own paths, such as "..\" relative ones, are legitimate); names taken from data
// must pass IsSafeDataName before they are joined to a folder.
#include <cstddef>
#include <cstdio>

namespace platform {

// Longest path, in UTF-8 bytes, that the layer hands to the operating system.
constexpr size_t kMaxNativePath = 4096;

// Turns "\" into "/" and converts to UTF-8. False when the result does not fit.
bool ToNativePath(const char16_t* path, char* out, size_t capacity);

// fopen with a runtime mode ("rb", "r+b", "wb", "ab", ...). For modes that read an existing file
// ("r..."), a missing name is retried folder by folder without regard to ASCII case.
FILE* OpenFile(const char16_t* path, const char* mode);

}  // namespace platform
