#include "Pelago/PercentEncoding.h"

#include "platform/text/Utf.h"

namespace {

// UTF-8 bytes of the longest value a request carries (a server address) with room to spare.
constexpr size_t kMaxValueBytes = 1024;

bool IsUnreserved(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
         byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

}  // namespace

bool AppendPercentEncoded(const char16_t* value, char16_t* out, size_t capacity, size_t* length) {
  if (*length >= capacity) return false;
  const size_t start = *length;
  char utf8[kMaxValueBytes];
  bool fits = platform::Utf16ToUtf8(value, utf8, sizeof utf8);
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  size_t at = start;
  for (const char* c = utf8; fits && *c != 0; ++c) {
    const unsigned char byte = static_cast<unsigned char>(*c);
    const size_t needed = IsUnreserved(byte) ? 1 : 3;
    // The terminator must fit behind the encoded bytes.
    if (capacity - at <= needed) {
      fits = false;
    } else if (needed == 1) {
      out[at++] = byte;
    } else {
      out[at++] = u'%';
      out[at++] = kHex[byte >> 4];
      out[at++] = kHex[byte & 0x0F];
    }
  }
  if (!fits) at = start;
  out[at] = 0;
  *length = at;
  return fits;
}
