#pragma once
// The address as it goes on the wire.
#include <cstddef>

namespace platform::http {

// Converts a UTF-16 address to UTF-8 and percent-encodes what may not stand in a URL as it is:
// spaces, control characters and every byte of a non-ASCII character. False when it does not fit
// in capacity bytes (with the terminating zero) or is empty.
bool ToRequestUrl(const char16_t* url, char* out, size_t capacity);

}  // namespace platform::http
