#pragma once
// The one formatter of UTF-16 text. Format strings keep the meanings they were written for:
// %s a UTF-16 string, %S an 8-bit string, %c one UTF-16 unit, %d %i %u %x %X %o %f %e %g %p
// with flags, widths, precision (also "*") and %%. Length modifiers (h, l, ll, I64, z) are
// accepted and ignored: each argument carries its own type. Every call takes the destination's
// capacity; a result that does not fit is cut (NUL-terminated) and reported. A conversion with no
// argument left substitutes nothing, so a format that comes from data reads only what was passed.
#include <concepts>
#include <cstddef>
#include <cstdint>

struct FormatArg {
  enum class Kind : uint8_t { None, Signed, Unsigned, Double, Text16, Text8, Pointer };

  Kind kind = Kind::None;
  union {
    int64_t asSigned;
    uint64_t asUnsigned;
    double asDouble;
    const char16_t* asText16;
    const char* asText8;
    const void* asPointer;
  };

  FormatArg() : asUnsigned(0) {}
  template <std::signed_integral T>
  FormatArg(T value) : kind(Kind::Signed), asSigned(value) {}
  template <std::unsigned_integral T>
  FormatArg(T value) : kind(Kind::Unsigned), asUnsigned(value) {}
  FormatArg(double value) : kind(Kind::Double), asDouble(value) {}
  FormatArg(const char16_t* text) : kind(Kind::Text16), asText16(text) {}
  FormatArg(const char* text) : kind(Kind::Text8), asText8(text) {}
  FormatArg(const void* pointer) : kind(Kind::Pointer), asPointer(pointer) {}
  FormatArg(std::nullptr_t) : kind(Kind::Pointer), asPointer(nullptr) {}
};

// Formats into out (capacity units, NUL included). Returns the number of units written before
// the NUL, or -1 when the text was cut (or capacity is 0).
int StringFormatArgs(char16_t* out, size_t capacity, const char16_t* format, const FormatArg* args,
                     size_t argCount);

template <typename... Args>
int StringPrintf(char16_t* out, size_t capacity, const char16_t* format, const Args&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg()};
  return StringFormatArgs(out, capacity, format, list, sizeof...(Args));
}
