/*
 * Matches one line against a small scanf-like format and reports how many values were converted.
 * ScanObjLine walks the format and moves one cursor through the line; each conversion has a helper
 * that skips blanks first and advances the cursor only on success.
 */
#include "ObjLineScan.h"

#include "TarnelUtils/UtilsNumber.h"

namespace {

bool IsBlank(char16_t unit) { return unit == u' ' || (unit >= u'\t' && unit <= u'\r'); }
bool IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

int DigitValue(char16_t unit) {
  if (IsDigit(unit)) return unit - u'0';
  if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
  if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
  // Larger than any base in use, so one comparison with the base ends a number.
  return 99;
}

const char16_t* SkipBlanks(const char16_t* cursor) {
  while (IsBlank(*cursor)) ++cursor;
  return cursor;
}

// Length of word at cursor, ASCII case ignored; 0 when it is not there.
size_t MatchWord(const char16_t* cursor, const char* word) {
  size_t i = 0;
  for (; word[i] != '\0'; ++i) {
    // Only the line's letter is lowered, so word must be given in lower case. The line's
    // terminator matches no letter, which stops the loop at the end of the text.
    char16_t unit = cursor[i];
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit + (u'a' - u'A'));
    if (unit != static_cast<char16_t>(word[i])) return 0;
  }
  return i;
}

// Length of the longest floating-point number at cursor; 0 when there is none.
size_t FloatLength(const char16_t* cursor) {
  size_t length = (*cursor == u'+' || *cursor == u'-') ? 1 : 0;
  // The longer word is tried first; otherwise "infinity" would match as "inf" and leave "inity"
  // behind.
  if (const size_t word = MatchWord(cursor + length, "infinity")) return length + word;
  if (const size_t word = MatchWord(cursor + length, "inf")) return length + word;
  if (const size_t word = MatchWord(cursor + length, "nan")) return length + word;
  size_t digits = 0;
  while (IsDigit(cursor[length])) ++length, ++digits;
  if (cursor[length] == u'.') {
    ++length;
    while (IsDigit(cursor[length])) ++length, ++digits;
  }
  // "5." and ".5" are numbers, a lone sign or point is not.
  if (digits == 0) return 0;
  if (cursor[length] == u'e' || cursor[length] == u'E') {
    size_t exponent = length + 1;
    if (cursor[exponent] == u'+' || cursor[exponent] == u'-') ++exponent;
    // The exponent counts only with a digit in it: "1e-3" has length 4, while "1e" has length 1
    // and leaves the e.
    if (IsDigit(cursor[exponent])) {
      while (IsDigit(cursor[exponent])) ++exponent;
      length = exponent;
    }
  }
  return length;
}

bool ScanFloat(const char16_t** cursor, float* value) {
  const char16_t* start = SkipBlanks(*cursor);
  const size_t length = FloatLength(start);
  // The longest number a line of the import can hold.
  char narrow[260];
  if (length == 0 || length >= sizeof(narrow)) return false;
  // Narrowing loses nothing, as FloatLength accepts ASCII characters only.
  for (size_t i = 0; i < length; ++i) narrow[i] = static_cast<char>(start[i]);
  narrow[length] = '\0';
  *value = static_cast<float>(StringToDouble(narrow));
  *cursor = start + length;
  return true;
}

bool ScanInteger(const char16_t** cursor, int64_t* value) {
  const char16_t* at = SkipBlanks(*cursor);
  const bool negative = *at == u'-';
  if (*at == u'-' || *at == u'+') ++at;
  int base = 10;
  // The prefix counts only when a hexadecimal digit follows; otherwise "0x" reads as 0 and the
  // cursor stops at the x.
  if (at[0] == u'0' && (at[1] == u'x' || at[1] == u'X') && DigitValue(at[2]) < 16) {
    base = 16;
    at += 2;
  } else if (at[0] == u'0') {
    // The zero is not skipped, so a plain "0" still has a digit. In base 8 "010" is 8, and "08"
    // gives 0 with the 8 left over.
    base = 8;
  }
  const char16_t* digits = at;
  uint64_t magnitude = 0;
  constexpr uint64_t kLimit = uint64_t{INT64_MAX} + 1;
  for (; DigitValue(*at) < base; ++at) {
    if (magnitude <= kLimit) magnitude = magnitude * base + DigitValue(*at);
  }
  if (at == digits) return false;
  if (magnitude > kLimit) magnitude = kLimit;
  if (negative) {
    *value = magnitude == kLimit ? INT64_MIN : -static_cast<int64_t>(magnitude);
  } else {
    *value = magnitude >= kLimit ? INT64_MAX : static_cast<int64_t>(magnitude);
  }
  *cursor = at;
  return true;
}

// Returns a view into the line, not a terminated copy; it is valid only as long as the line is.
bool ScanText(const char16_t** cursor, const char16_t** text, size_t* length) {
  const char16_t* start = SkipBlanks(*cursor);
  const char16_t* end = start;
  while (*end != u'\0' && !IsBlank(*end)) ++end;
  if (end == start) return false;
  *text = start;
  *length = static_cast<size_t>(end - start);
  *cursor = end;
  return true;
}

}  // namespace

// Stops at the first mismatch and returns the count so far: "f 1/2 3/4 5/6" against the quad
// pattern gives 6. Literals are compared with case, and trailing text after a full match is
// ignored.
int ScanObjLine(const char16_t* line, const char* format, ObjScanField* fields, int capacity) {
  const char16_t* cursor = line;
  int converted = 0;
  for (const char* directive = format; *directive != '\0'; ++directive) {
    if (*directive == ' ') {
      // A space in the format also matches no blank at all.
      cursor = SkipBlanks(cursor);
      continue;
    }
    if (*directive != '%') {
      if (*cursor != static_cast<char16_t>(*directive)) return converted;
      ++cursor;
      continue;
    }
    ObjScanField scratch{};
    // Values beyond capacity are still scanned and counted, but land in scratch and are dropped.
    ObjScanField& field = converted < capacity ? fields[converted] : scratch;
    const char conversion = *++directive;
    bool made = false;
    if (conversion == 'f') made = ScanFloat(&cursor, &field.number);
    if (conversion == 'i') made = ScanInteger(&cursor, &field.integer);
    if (conversion == 's') made = ScanText(&cursor, &field.text, &field.length);
    if (!made) return converted;
    ++converted;
  }
  return converted;
}
