#pragma once
// UTF-16 string and path helpers. "Unit" is one UTF-16 code unit. Every function that writes text
// takes its destination's capacity in units (or bytes for 8-bit text), always ends the text with
// a NUL when the capacity is not 0, and answers false when the text had to be cut.
#include <cstddef>
#include <cstdint>

#include "TarnelUtils/UtilsResult.h"

size_t StringLengthA(const char* text);
size_t StringLength(const char16_t* text);

// Exact comparison: negative, 0 or positive like strcmp.
int StringCompare(const char16_t* a, const char16_t* b);
// RESULT_OK when both texts have the same length and equal units, ASCII letters compared
// without regard to case; RESULT_FAILED otherwise.
TResult StringCompareNoCase(const char16_t* a, const char16_t* b);

bool StringCopy(char16_t* out, size_t capacity, const char16_t* text);
bool StringAppend(char16_t* out, size_t capacity, const char16_t* text);

// A copy taken with MemoryAlloc (give it back with MemoryFree); null when out of memory.
char16_t* StringDuplicate(const char16_t* text);

// Cuts the text at the last occurrence of unit and returns where it stood; null when absent.
char16_t* StringCutAtLast(char16_t* text, char16_t unit);

// The last "." of the path when it lies after every separator ("\" or "/"), dot included;
// otherwise (and for null) a static empty text.
const char16_t* GetFileExtension(const char16_t* path);
// The part after the last separator; the whole path without one; null for null.
const char16_t* GetFileName(const char16_t* path);

// Complements every unit before the NUL (twice restores the text); returns the NUL's position.
char16_t* StringInvertBits(char16_t* text);
int StringReplaceChar(char16_t* text, char16_t from, char16_t to);
int StringCountChar(const char16_t* text, char16_t unit);

// True for a non-empty text made only of "+", "-" and the digits 0-9.
bool StringIsNumber(const char16_t* text);

// Each unit becomes its low byte.
bool StringToNarrow(const char16_t* text, char* out, size_t capacity);
// Each byte becomes the unit of the same unsigned value.
bool StringToWide(const char* text, char16_t* out, size_t capacity);

// ASCII-only case folding, as the archive and the parameter names use it.
constexpr char16_t ToLowerAscii(char16_t unit) {
  return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + (u'a' - u'A')) : unit;
}
