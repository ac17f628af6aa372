/*
 * Converts an address to UTF-8 and copies it byte by byte, escaping as it goes; a failure leaves
 * out empty if it has any room.
 */
#include "platform/http/RequestUrl.h"

#include "platform/text/Utf.h"

namespace platform::http {
namespace {

constexpr size_t kMaxUtf8 = 8192;

// "%" passes unchanged, so an address that already holds "%20" is not escaped twice.
bool NeedsEscape(unsigned char byte) { return byte <= 0x20 || byte >= 0x7F; }

}  // namespace

bool ToRequestUrl(const char16_t* url, char* out, size_t capacity) {
  if (capacity == 0) return false;
  out[0] = 0;
  char utf8[kMaxUtf8];
  if (!Utf16ToUtf8(url, utf8, sizeof utf8) || utf8[0] == 0) return false;
  static const char kHex[] = "0123456789ABCDEF";
  size_t length = 0;
  for (const char* c = utf8; *c != 0; ++c) {
    const unsigned char byte = static_cast<unsigned char>(*c);
    const size_t needed = NeedsEscape(byte) ? 3 : 1;
    // Keeps one byte for the final zero: an escape needs 3, so a capacity of 4 holds it and 3 does
    // not.
    if (capacity - length <= needed) {
      out[0] = 0;
      return false;
    }
    if (needed == 1) {
      out[length++] = *c;
    } else {
      out[length++] = '%';
      out[length++] = kHex[byte >> 4];
      out[length++] = kHex[byte & 0x0F];
    }
  }
  out[length] = 0;
  return true;
}

}  // namespace platform::http
