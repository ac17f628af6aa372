#pragma once
// UTF-16 <-> UTF-8 conversion at the operating-system border (file names, log file, titles).
#include <cstddef>

namespace platform {

// Converts NUL-terminated UTF-16 to UTF-8 in out (capacity bytes, always NUL-terminated when
// capacity > 0). Unpaired surrogates become U+FFFD. Returns false when the text was cut; a cut
// never splits a sequence.
bool Utf16ToUtf8(const char16_t* text, char* out, size_t capacity);

// Converts NUL-terminated UTF-8 to UTF-16 in out (capacity units). Malformed bytes become U+FFFD.
// Returns false when the text was cut; a cut never splits a surrogate pair.
bool Utf8ToUtf16(const char* text, char16_t* out, size_t capacity);

// True when both NUL-terminated UTF-16 texts hold the same units.
bool SameText(const char16_t* a, const char16_t* b);

}  // namespace platform
