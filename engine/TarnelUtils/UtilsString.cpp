/*
 * Measures, compares, copies, searches and edits NUL-terminated text in a single forward pass or
 * two, without any shared state. The bounded writers all end in CopyUnits: StringCopy,
 * StringToNarrow and StringToWide differ only in the conversion they pass, and StringAppend is a
 * StringCopy into the space left. The in-place editors never lengthen a text, so they need no
 * capacity. Only StringDuplicate allocates, and the path functions return pointers into their
 * argument or a static text.
 */
#include "TarnelUtils/UtilsString.h"

#include "TarnelUtils/UtilsMemory.h"

namespace {

// Copies a NUL-terminated text unit by unit through convert, cutting it to the capacity.
template <typename Out, typename In, typename Convert>
bool CopyUnits(Out* out, size_t capacity, const In* text, Convert convert) {
  if (capacity == 0) return false;
  size_t i = 0;
  for (; text[i] != 0; ++i) {
    // The last unit is kept for the NUL: with capacity 4, "abc" fits whole, while "abcd" becomes
    // "abc" and answers false.
    if (i + 1 == capacity) {
      out[i] = 0;
      return false;
    }
    out[i] = convert(text[i]);
  }
  out[i] = 0;
  return true;
}

}  // namespace

size_t StringLengthA(const char* text) {
  size_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

size_t StringLength(const char16_t* text) {
  size_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

int StringCompare(const char16_t* a, const char16_t* b) {
  while (*a != 0 && *a == *b) ++a, ++b;
  // Units fit in 16 bits, so the difference cannot overflow an int. "ab" against "abc" gives 0 -
  // 99 = -99.
  return static_cast<int>(*a) - static_cast<int>(*b);
}

TResult StringCompareNoCase(const char16_t* a, const char16_t* b) {
  while (*a != 0 && ToLowerAscii(*a) == ToLowerAscii(*b)) ++a, ++b;
  return *a == 0 && *b == 0 ? RESULT_OK : RESULT_FAILED;
}

bool StringCopy(char16_t* out, size_t capacity, const char16_t* text) {
  return CopyUnits(out, capacity, text, [](char16_t unit) { return unit; });
}

bool StringAppend(char16_t* out, size_t capacity, const char16_t* text) {
  size_t length = 0;
  while (length < capacity && out[length] != 0) ++length;
  // Without a NUL inside the capacity there is no end to append to, so nothing is written.
  if (length == capacity) return false;
  return StringCopy(out + length, capacity - length, text);
}

char16_t* StringDuplicate(const char16_t* text) {
  const size_t units = StringLength(text) + 1;
  char16_t* copy = static_cast<char16_t*>(MemoryAlloc(units * sizeof(char16_t), __FILE__, __LINE__));
  if (copy == nullptr) return nullptr;
  for (size_t i = 0; i < units; ++i) copy[i] = text[i];
  return copy;
}

char16_t* StringCutAtLast(char16_t* text, char16_t unit) {
  char16_t* last = nullptr;
  for (char16_t* c = text; *c != 0; ++c) {
    if (*c == unit) last = c;
  }
  // The returned pointer lets the caller reach the tail or put the unit back: "a.b.c" cut at "."
  // leaves "a.b", with "c" one unit after the result.
  if (last != nullptr) *last = 0;
  return last;
}

const char16_t* GetFileExtension(const char16_t* path) {
  static const char16_t kEmpty[] = u"";
  if (path == nullptr) return kEmpty;
  const char16_t* dot = nullptr;
  for (const char16_t* c = path; *c != 0; ++c) {
    if (*c == u'.') dot = c;
    // A separator discards dots seen in folder names, so "a.b/c" has no extension and "a.b/c.txt"
    // gives ".txt".
    if (*c == u'\\' || *c == u'/') dot = nullptr;
  }
  return dot != nullptr ? dot : kEmpty;
}

const char16_t* GetFileName(const char16_t* path) {
  if (path == nullptr) return nullptr;
  const char16_t* name = path;
  for (const char16_t* c = path; *c != 0; ++c) {
    if (*c == u'\\' || *c == u'/') name = c + 1;
  }
  return name;
}

char16_t* StringInvertBits(char16_t* text) {
  for (; *text != 0; ++text) *text = static_cast<char16_t>(~*text);
  return text;
}

int StringReplaceChar(char16_t* text, char16_t from, char16_t to) {
  int count = 0;
  for (; *text != 0; ++text) {
    if (*text == from) *text = to, ++count;
  }
  return count;
}

int StringCountChar(const char16_t* text, char16_t unit) {
  int count = 0;
  for (; *text != 0; ++text) count += *text == unit;
  return count;
}

// Signs count at any place, so "+" and "1-2" pass too; true does not promise a single well-formed
// number.
bool StringIsNumber(const char16_t* text) {
  if (text[0] == 0) return false;
  for (; *text != 0; ++text) {
    if (*text != u'+' && *text != u'-' && (*text < u'0' || *text > u'9')) return false;
  }
  return true;
}

bool StringToNarrow(const char16_t* text, char* out, size_t capacity) {
  return CopyUnits(out, capacity, text, [](char16_t unit) { return static_cast<char>(unit & 0xFF); });
}

bool StringToWide(const char* text, char16_t* out, size_t capacity) {
  // Going through unsigned char stops sign extension where char is signed: byte 0xE9 becomes
  // 0x00E9, not 0xFFE9.
  return CopyUnits(out, capacity, text,
                   [](char byte) { return static_cast<char16_t>(static_cast<unsigned char>(byte)); });
}
