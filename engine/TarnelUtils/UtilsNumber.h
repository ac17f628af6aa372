#pragma once
// Text-to-number conversions with the runtime's meanings, made safe: integers saturate to the
// 32-bit range of the system's long, and floating point ignores the process locale.
#include <cstdint>

// Optional blanks, optional sign, decimal digits; stops at the first other unit. 0 when no digit.
// When end is given it receives the position behind the last unit used.
int32_t StringToLong(const char16_t* text, const char16_t** end = nullptr);

// Optional blanks, then a decimal or "inf"/"nan" number as the C library reads it in the "C"
// locale; stops at the first other byte. 0 when nothing converts.
double StringToDouble(const char* text);
