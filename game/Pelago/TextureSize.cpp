#include "Pelago/TextureSize.h"

#include <cstddef>

namespace {

constexpr TextureSize kNoSize = {-1, -1};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A signed decimal number from text[*at] up to end, leading blanks skipped; false when there is
// none or it does not fit.
bool ReadNumber(const char* text, size_t end, size_t* at, int32_t* out) {
  size_t i = *at;
  while (i < end && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t first = i;
  int64_t value = 0;
  for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<int64_t>(INT32_MAX) + 1) return false;
  }
  if (i == first) return false;
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return false;
  *out = static_cast<int32_t>(value);
  *at = i;
  return true;
}

}  // namespace

TextureSize ParseTextureSize(const char16_t* name) {
  if (name == nullptr) return kNoSize;
  // The 8-bit name up to its last '.'.
  constexpr size_t kUnits = 260;
  char narrow[kUnits];
  size_t length = 0;
  // A unit whose low byte is 0 ends the narrowed name, as it would end an 8-bit string.
  while (length < kUnits && (name[length] & 0xFF) != 0) {
    narrow[length] = static_cast<char>(name[length] & 0xFF);
    ++length;
  }
  if (length == kUnits) return kNoSize;
  size_t end = length;
  while (end > 0 && narrow[end - 1] != '.') --end;
  if (end == 0) return kNoSize;
  --end;  // the last '.' itself is cut off
  size_t start = end;
  while (start > 0 && narrow[start - 1] != '.') --start;
  if (start == 0) return kNoSize;
  size_t at = start;  // just past the '.' before the size
  TextureSize size;
  if (!ReadNumber(narrow, end, &at, &size.width) || at >= end || narrow[at] != 'x') return kNoSize;
  ++at;
  if (!ReadNumber(narrow, end, &at, &size.height)) return kNoSize;
  return size;
}
