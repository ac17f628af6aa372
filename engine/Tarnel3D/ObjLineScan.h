#pragma once
// The formatted scan the OBJ import reads its lines with, over UTF-16 text, with the meanings of
// the C library's scan for the directives it uses: a blank in the format matches any run of blanks
// in the line (none included); %s skips blanks and takes a run of non-blanks; %f skips blanks and
// takes a floating-point number (decimal, "inf", "infinity" or "nan"); %i skips blanks and takes
// an integer, hexadecimal after "0x", octal after a leading 0, decimal otherwise; any other
// character matches itself.
#include <cstddef>
#include <cstdint>

struct ObjScanField {
  float number;             // %f
  int64_t integer;          // %i, saturated to the 64-bit range
  const char16_t* text;     // %s: the run inside the line
  size_t length;
};

// Returns how many conversions were made before the first mismatch; at most capacity fields are
// filled, in the order of the format's conversions.
int ScanObjLine(const char16_t* line, const char* format, ObjScanField* fields, int capacity);
