/*
 * Converts text to numbers, digit by digit for UTF-16 integers and through the C library for 8-bit
 * floating point.
 */
#include "TarnelUtils/UtilsNumber.h"

#include <locale.h>
#include <stdlib.h>

namespace {

bool IsBlank(unsigned unit) { return unit == ' ' || (unit >= '\t' && unit <= '\r'); }

}  // namespace

int32_t StringToLong(const char16_t* text, const char16_t** end) {
  const char16_t* cursor = text;
  while (IsBlank(*cursor)) ++cursor;
  const bool negative = *cursor == u'-';
  if (*cursor == u'-' || *cursor == u'+') ++cursor;
  const char16_t* digits = cursor;
  int64_t magnitude = 0;
  constexpr int64_t kLimit = int64_t{INT32_MAX} + 1;
  for (; *cursor >= u'0' && *cursor <= u'9'; ++cursor) {
    // Stops growing once past 2147483648, so the value stays far below the int64_t limit; the
    // remaining digits are still skipped, which puts end behind the whole number.
    if (magnitude <= kLimit) magnitude = magnitude * 10 + (*cursor - u'0');
  }
  // Blanks or a sign without a digit use nothing, so end goes back to the start of the text.
  if (cursor == digits) {
    if (end != nullptr) *end = text;
    return 0;
  }
  if (end != nullptr) *end = cursor;
  if (negative) return magnitude >= kLimit ? INT32_MIN : static_cast<int32_t>(-magnitude);
  return magnitude > INT32_MAX ? INT32_MAX : static_cast<int32_t>(magnitude);
}

double StringToDouble(const char* text) {
  // The "C" locale object makes the decimal point "." whatever locale the process runs in.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return cLocale != static_cast<locale_t>(0) ? strtod_l(text, nullptr, cLocale) : strtod(text, nullptr);
}
