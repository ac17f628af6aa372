/*
 * Converts zero-terminated text between UTF-16 and UTF-8, one code point at a time, and compares
 * UTF-16 texts. Each converter decodes a character, works out its encoded length and writes it
 * only if the terminator still fits behind it. Pointers must not be null.
 */
#include "platform/text/Utf.h"

#include <cstdint>

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Writes no terminator and returns the byte count, 1 to 4. U+20AC takes three: E2 82 AC.
size_t EncodeUtf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

// Decodes one sequence at text, advancing it; malformed input yields U+FFFD and consumes one byte.
char32_t DecodeUtf8(const unsigned char*& text) {
  const unsigned char lead = *text++;
  if (lead < 0x80) return lead;
  int extra;
  char32_t c;
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, c = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, c = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, c = lead & 0x07, minimum = 0x10000;
  } else {
    return kReplacement;
  }
  for (int i = 0; i < extra; ++i) {
    // Checked in order before text moves on: a terminator inside a sequence fails here, so nothing
    // behind it is read.
    if ((text[i] & 0xC0) != 0x80) return kReplacement;
  }
  for (int i = 0; i < extra; ++i) c = (c << 6) | (text[i] & 0x3F);
  // Refuses overlong forms, such as C0 80 for zero, values above Unicode's range, and surrogates.
  // text is still just behind the lead byte, so the following bytes are decoded anew.
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
  text += extra;
  return c;
}

}  // namespace

bool Utf16ToUtf8(const char16_t* text, char* out, size_t capacity) {
  if (capacity == 0) return false;
  size_t used = 0;
  for (size_t i = 0; text[i] != 0; ++i) {
    char32_t c = text[i];
    // Reading text[i + 1] is within bounds, as text[i] is not the terminator.
    if (c >= 0xD800 && c <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    char bytes[4];
    const size_t length = EncodeUtf8(c, bytes);
    // Equality counts as full, because the terminator needs a place: three bytes fit a capacity of
    // 4, not 3.
    if (used + length >= capacity) {
      out[used] = 0;
      return false;
    }
    for (size_t b = 0; b < length; ++b) out[used++] = bytes[b];
  }
  out[used] = 0;
  return true;
}

bool Utf8ToUtf16(const char* text, char16_t* out, size_t capacity) {
  if (capacity == 0) return false;
  size_t used = 0;
  const unsigned char* cursor = reinterpret_cast<const unsigned char*>(text);
  while (*cursor != 0) {
    const char32_t c = DecodeUtf8(cursor);
    const size_t length = c >= 0x10000 ? 2 : 1;
    if (used + length >= capacity) {
      out[used] = 0;
      return false;
    }
    if (length == 2) {
      // The reverse split: U+1F600 less 0x10000 is 0xF600, which gives D83D and DE00.
      out[used++] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out[used++] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out[used++] = static_cast<char16_t>(c);
    }
  }
  out[used] = 0;
  return true;
}

bool SameText(const char16_t* a, const char16_t* b) {
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  // The loop stops at the first difference or at the end of a, so equality here means both texts
  // ended together.
  return *a == *b;
}

}  // namespace platform
