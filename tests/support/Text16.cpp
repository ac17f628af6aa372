/*
 * Converts through buffers sized for the worst case, so no text is cut short.
 */
#include "support/Text16.h"

#include <vector>

#include "platform/text/Utf.h"

namespace test {

std::string ToUtf8(const std::u16string& text) {
  // A UTF-16 unit needs at most three UTF-8 bytes, a surrogate pair four for its two; one more
  // holds the terminator.
  std::vector<char> out(text.size() * 3 + 1);
  platform::Utf16ToUtf8(text.c_str(), out.data(), out.size());
  return out.data();
}

std::u16string ToUtf16(const std::string& text) {
  std::vector<char16_t> out(text.size() + 1);
  platform::Utf8ToUtf16(text.c_str(), out.data(), out.size());
  return out.data();
}

std::u16string ToWindowsPath(const std::string& path) {
  std::u16string text = ToUtf16(path);
  for (char16_t& unit : text) {
    if (unit == u'/') unit = u'\\';
  }
  return text;
}

}  // namespace test
