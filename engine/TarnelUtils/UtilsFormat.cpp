/*
 * Turns a UTF-16 format and a list of typed arguments into bounded, NUL-terminated text.
 * StringFormatArgs walks the format; at each percent sign ReadSpec parses one conversion, and its
 * letter then picks the Put function for the next argument. ReadSpec draws on the same argument
 * cursor, so a "*" takes its number before the value is fetched. The text passes through
 * BoundedWriter::Put, which enforces the capacity, so the Put functions need no checks of their
 * own against it. An argument kind that a letter cannot use prints nothing.
 */
#include "TarnelUtils/UtilsFormat.h"

#include <charconv>

namespace {

// Writes into a bounded UTF-16 buffer and remembers whether anything was cut.
class BoundedWriter {
 public:
  BoundedWriter(char16_t* out, size_t capacity) : out_(out), capacity_(capacity) {}

  void Put(char16_t unit) {
    // One unit stays reserved for the NUL: capacity 4 takes three units, and the fourth sets cut_.
    // Adding to length_ instead of subtracting from capacity_ keeps capacity 0 from wrapping
    // round.
    if (length_ + 1 < capacity_) {
      out_[length_++] = unit;
    } else {
      cut_ = true;
    }
  }
  void PutRepeated(char16_t unit, size_t count) {
    for (size_t i = 0; i < count; ++i) Put(unit);
  }
  int Finish() {
    if (capacity_ == 0) return -1;
    out_[length_] = 0;
    return cut_ ? -1 : static_cast<int>(length_);
  }

 private:
  char16_t* out_;
  size_t capacity_;
  size_t length_ = 0;
  bool cut_ = false;
};

struct Spec {
  bool leftAlign = false;
  bool zeroPad = false;
  bool plusSign = false;
  bool spaceSign = false;
  bool alternate = false;
  int width = 0;
  int precision = -1;  // -1: none given
  bool wide = false;   // "ll" or "I64": a 64-bit integer
  char16_t conversion = 0;
};

// Hands out the arguments in order; past the end it answers an empty argument.
class ArgumentCursor {
 public:
  ArgumentCursor(const FormatArg* args, size_t count) : args_(args), count_(count) {}
  // The empty argument has kind None, which the numeric, text and pointer printers skip and
  // AsInteger reads as 0, so a "*" without an argument means 0.
  FormatArg Next() { return next_ < count_ ? args_[next_++] : FormatArg(); }

 private:
  const FormatArg* args_;
  size_t count_;
  size_t next_ = 0;
};

// Brings each numeric kind to 64 bits. An unsigned value above INT64_MAX keeps its bit pattern,
// which PutInteger casts back; a double loses its fraction; text and pointers give 0.
int64_t AsInteger(const FormatArg& arg) {
  switch (arg.kind) {
    case FormatArg::Kind::Signed: return arg.asSigned;
    case FormatArg::Kind::Unsigned: return static_cast<int64_t>(arg.asUnsigned);
    case FormatArg::Kind::Double: return static_cast<int64_t>(arg.asDouble);
    default: return 0;
  }
}

bool IsNumeric(const FormatArg& arg) {
  return arg.kind == FormatArg::Kind::Signed || arg.kind == FormatArg::Kind::Unsigned ||
         arg.kind == FormatArg::Kind::Double;
}

// Pads the body (already in 8-bit digits) to the conversion's width. sign is "", "-", "+" or " ".
void PutPadded(BoundedWriter& writer, const Spec& spec, const char* sign, const char* prefix,
               const char* body, size_t bodyLength, bool zeroPadAllowed) {
  size_t signLength = 0;
  while (sign[signLength] != 0) ++signLength;
  size_t prefixLength = 0;
  while (prefix[prefixLength] != 0) ++prefixLength;
  const size_t total = signLength + prefixLength + bodyLength;
  const size_t padding = spec.width > 0 && static_cast<size_t>(spec.width) > total
                             ? static_cast<size_t>(spec.width) - total
                             : 0;
  // Zeroes go between the sign or prefix and the digits, blanks outside them: -42 with "%06d" has
  // total 3 and padding 3 and prints "-00042". Left alignment overrides the zero flag, since
  // zeroes behind the digits would change the number.
  const bool zeroes = spec.zeroPad && !spec.leftAlign && zeroPadAllowed;
  if (!spec.leftAlign && !zeroes) writer.PutRepeated(u' ', padding);
  for (size_t i = 0; i < signLength; ++i) writer.Put(static_cast<char16_t>(sign[i]));
  for (size_t i = 0; i < prefixLength; ++i) writer.Put(static_cast<char16_t>(prefix[i]));
  if (zeroes) writer.PutRepeated(u'0', padding);
  for (size_t i = 0; i < bodyLength; ++i) writer.Put(static_cast<char16_t>(body[i]));
  if (spec.leftAlign) writer.PutRepeated(u' ', padding);
}

const char* SignFor(const Spec& spec, bool negative) {
  if (negative) return "-";
  if (spec.plusSign) return "+";
  if (spec.spaceSign) return " ";
  return "";
}

void PutInteger(BoundedWriter& writer, const Spec& spec, const FormatArg& arg) {
  if (!IsNumeric(arg)) return;
  const int64_t value = AsInteger(arg);
  const bool isSigned = spec.conversion == u'd' || spec.conversion == u'i';
  int base = 10;
  if (spec.conversion == u'x' || spec.conversion == u'X') base = 16;
  if (spec.conversion == u'o') base = 8;

  // The runtime's int and long are 32 bits: without "ll" or "I64" a conversion shows the low
  // 32 bits of its argument, as the callers' formats were written for.
  bool negative = false;
  uint64_t magnitude;
  if (isSigned) {
    // Keeps the low 32 bits as signed: 4294967295 prints as -1 with "%d" and in full with "%lld".
    const int64_t narrowed = spec.wide ? value : static_cast<int32_t>(value);
    negative = narrowed < 0;
    // Negating after the cast to unsigned also works for INT64_MIN, whose positive value no
    // int64_t can hold.
    magnitude = negative ? 0 - static_cast<uint64_t>(narrowed) : static_cast<uint64_t>(narrowed);
  } else {
    magnitude = spec.wide ? static_cast<uint64_t>(value) : static_cast<uint32_t>(value);
  }

  char digits[32];
  char* end = std::to_chars(digits, digits + sizeof digits, magnitude, base).ptr;
  size_t length = static_cast<size_t>(end - digits);
  if (spec.conversion == u'X') {
    for (size_t i = 0; i < length; ++i) {
      if (digits[i] >= 'a' && digits[i] <= 'f') digits[i] = static_cast<char>(digits[i] - 'a' + 'A');
    }
  }
  // A precision gives the minimum number of digits; precision 0 with value 0 prints none.
  char body[64];
  size_t bodyLength = 0;
  if (spec.precision == 0 && magnitude == 0) {
    length = 0;
  }
  if (spec.precision > 0 && static_cast<size_t>(spec.precision) > length) {
    size_t zeros = static_cast<size_t>(spec.precision) - length;
    // At most 64 - 32 = 32 zeros are added, so the digits always fit behind them; "%.5d" of 42 has
    // length 2 and gets 3.
    if (zeros > sizeof body - sizeof digits) zeros = sizeof body - sizeof digits;
    for (size_t i = 0; i < zeros; ++i) body[bodyLength++] = '0';
  }
  for (size_t i = 0; i < length; ++i) body[bodyLength++] = digits[i];
  const char* prefix = "";
  if (spec.alternate && magnitude != 0 && spec.conversion == u'x') prefix = "0x";
  if (spec.alternate && magnitude != 0 && spec.conversion == u'X') prefix = "0X";
  // The last argument turns the zero flag off when a precision is given: "%08.3d" of 5 prints five
  // blanks and "005".
  PutPadded(writer, spec, isSigned ? SignFor(spec, negative) : "", prefix, body, bodyLength,
            spec.precision < 0);
}

// Pointers print as 16 upper-case hexadecimal digits.
void PutPointer(BoundedWriter& writer, const Spec& spec, const FormatArg& arg) {
  if (arg.kind != FormatArg::Kind::Pointer) return;
  // A changed copy of the spec goes to PutInteger, so width and alignment still apply; wide keeps
  // the upper half of the address.
  Spec hex = spec;
  hex.conversion = u'X';
  hex.precision = 16;
  hex.wide = true;
  PutInteger(writer, hex, FormatArg(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(arg.asPointer))));
}

void PutFloating(BoundedWriter& writer, const Spec& spec, const FormatArg& arg) {
  if (!IsNumeric(arg)) return;
  double value = arg.kind == FormatArg::Kind::Double ? arg.asDouble : static_cast<double>(AsInteger(arg));
  // Minus zero is not below 0, but 1 / -0.0 is minus infinity, which reveals its sign. The sign is
  // taken off the value because PutPadded writes it, ahead of any padding zeroes.
  const bool negative = value < 0 || (value == 0 && 1 / value < 0);
  if (negative) value = -value;
  int precision = spec.precision < 0 ? 6 : spec.precision;
  if (precision > 60) precision = 60;

  std::chars_format format = std::chars_format::fixed;
  const char16_t lower = spec.conversion | 0x20;
  if (lower == u'e') format = std::chars_format::scientific;
  if (lower == u'g') format = std::chars_format::general;
  if (lower == u'g' && precision == 0) precision = 1;

  char body[400];
  std::to_chars_result result = std::to_chars(body, body + sizeof body, value, format, precision);
  if (result.ec != std::errc()) {
    // Larger than the buffer can hold in fixed notation: scientific notation always fits.
    result = std::to_chars(body, body + sizeof body, value, std::chars_format::scientific, precision);
  }
  size_t length = static_cast<size_t>(result.ptr - body);
  if (spec.conversion == u'E' || spec.conversion == u'G' || spec.conversion == u'F') {
    for (size_t i = 0; i < length; ++i) {
      if (body[i] >= 'a' && body[i] <= 'z') body[i] = static_cast<char>(body[i] - 'a' + 'A');
    }
  }
  // Infinity minus infinity and NaN minus NaN are NaN, which never equals 0, so these words are
  // padded with blanks and not with zeroes.
  const bool finite = value - value == 0;
  PutPadded(writer, spec, SignFor(spec, negative), "", body, length, finite);
}

template <typename Unit>
void PutText(BoundedWriter& writer, const Spec& spec, const Unit* text) {
  if (text == nullptr) {
    // Built unit by unit so that one definition serves char and char16_t. It then obeys precision
    // and width like other text, so "%.3s" prints "(nu".
    static const Unit kNull[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
    text = kNull;
  }
  size_t length = 0;
  while (text[length] != 0 && (spec.precision < 0 || length < static_cast<size_t>(spec.precision))) {
    ++length;
  }
  const size_t padding =
      spec.width > 0 && static_cast<size_t>(spec.width) > length ? static_cast<size_t>(spec.width) - length : 0;
  if (!spec.leftAlign) writer.PutRepeated(u' ', padding);
  for (size_t i = 0; i < length; ++i) {
    // The unsigned cast comes first so that an 8-bit character above 127 is not sign-extended:
    // byte 0xE9 becomes 0x00E9, not 0xFFE9.
    writer.Put(static_cast<char16_t>(static_cast<std::make_unsigned_t<Unit>>(text[i])));
  }
  if (spec.leftAlign) writer.PutRepeated(u' ', padding);
}

// The argument's kind, not the letter, chooses the character width, so "%s" and "%S" behave alike
// here. A null pointer argument prints "(null)"; numbers and other pointers print nothing.
void PutString(BoundedWriter& writer, const Spec& spec, const FormatArg& arg) {
  if (arg.kind == FormatArg::Kind::Text16) PutText(writer, spec, arg.asText16);
  if (arg.kind == FormatArg::Kind::Text8) PutText(writer, spec, arg.asText8);
  if (arg.kind == FormatArg::Kind::Pointer && arg.asPointer == nullptr) {
    PutText(writer, spec, static_cast<const char*>(nullptr));
  }
}

void PutCharacter(BoundedWriter& writer, const Spec& spec, const FormatArg& arg) {
  if (arg.kind != FormatArg::Kind::Signed && arg.kind != FormatArg::Kind::Unsigned) return;
  const char16_t unit[2] = {static_cast<char16_t>(AsInteger(arg)), 0};
  Spec single = spec;
  // Overrides a given precision, so "%.0c" still prints its unit.
  single.precision = 1;
  if (unit[0] == 0) {
    // A NUL unit still occupies its place in the output.
    const size_t padding = spec.width > 1 ? static_cast<size_t>(spec.width) - 1 : 0;
    if (!spec.leftAlign) writer.PutRepeated(u' ', padding);
    writer.Put(0);
    if (spec.leftAlign) writer.PutRepeated(u' ', padding);
    return;
  }
  PutText(writer, single, unit);
}

int ReadNumber(const char16_t*& cursor) {
  int value = 0;
  for (; *cursor >= u'0' && *cursor <= u'9'; ++cursor) {
    // Stops adding digits once value reaches 100000, so the result stays at or below 999999 and
    // cannot overflow, while the loop still skips the remaining digits.
    if (value < 100000) value = value * 10 + (*cursor - u'0');
  }
  return value;
}

// Parses the flags, width, precision and length of one conversion; cursor stands behind the %.
Spec ReadSpec(const char16_t*& cursor, ArgumentCursor& arguments) {
  Spec spec;
  // Flags may come in any order and repeat. A leading 0 is taken here, so "%08d" means the zero
  // flag and width 8.
  for (;; ++cursor) {
    if (*cursor == u'-') spec.leftAlign = true;
    else if (*cursor == u'0') spec.zeroPad = true;
    else if (*cursor == u'+') spec.plusSign = true;
    else if (*cursor == u' ') spec.spaceSign = true;
    else if (*cursor == u'#') spec.alternate = true;
    else break;
  }
  if (*cursor == u'*') {
    ++cursor;
    spec.width = static_cast<int>(AsInteger(arguments.Next()));
    // A negative width argument means left alignment: -8 becomes the flag and width 8. The lower
    // bound is tested before negating, because -INT_MIN would overflow.
    if (spec.width < 0) spec.leftAlign = true, spec.width = spec.width < -100000 ? 100000 : -spec.width;
    if (spec.width > 100000) spec.width = 100000;
  } else {
    spec.width = ReadNumber(cursor);
  }
  if (*cursor == u'.') {
    ++cursor;
    if (*cursor == u'*') {
      ++cursor;
      const int64_t precision = AsInteger(arguments.Next());
      spec.precision = precision < 0 ? -1 : static_cast<int>(precision > 100000 ? 100000 : precision);
    } else {
      spec.precision = ReadNumber(cursor);
    }
  }
  // Skips any run of length modifiers. Only "ll" and "I64" set wide, so "ll" must be tested before
  // the single "l", which would otherwise consume it half by half.
  for (;;) {
    if (cursor[0] == u'l' && cursor[1] == u'l') {
      spec.wide = true;
      cursor += 2;
    } else if (*cursor == u'h' || *cursor == u'l' || *cursor == u'L' || *cursor == u'z' ||
               *cursor == u'j' || *cursor == u't' || *cursor == u'w') {
      ++cursor;
    } else if (cursor[0] == u'I' && cursor[1] == u'6' && cursor[2] == u'4') {
      spec.wide = true;
      cursor += 3;
    } else if (cursor[0] == u'I' && cursor[1] == u'3' && cursor[2] == u'2') {
      cursor += 3;
    } else {
      break;
    }
  }
  spec.conversion = *cursor;
  return spec;
}

}  // namespace

int StringFormatArgs(char16_t* out, size_t capacity, const char16_t* format, const FormatArg* args,
                     size_t argCount) {
  BoundedWriter writer(out, capacity);
  ArgumentCursor arguments(args, argCount);
  for (const char16_t* cursor = format; *cursor != 0; ++cursor) {
    if (*cursor != u'%') {
      writer.Put(*cursor);
      continue;
    }
    const char16_t* start = cursor;
    ++cursor;
    const Spec spec = ReadSpec(cursor, arguments);
    switch (spec.conversion) {
      case u'%': writer.Put(u'%'); break;
      case u'd': case u'i': case u'u': case u'x': case u'X': case u'o':
        PutInteger(writer, spec, arguments.Next());
        break;
      case u'p': PutPointer(writer, spec, arguments.Next()); break;
      case u'f': case u'F': case u'e': case u'E': case u'g': case u'G':
        PutFloating(writer, spec, arguments.Next());
        break;
      case u's': case u'S': PutString(writer, spec, arguments.Next()); break;
      case u'c': case u'C': PutCharacter(writer, spec, arguments.Next()); break;
      case 0:
        // A lone "%" at the end is written as it stands.
        for (const char16_t* c = start; c < cursor; ++c) writer.Put(*c);
        // ReadSpec stopped on the final NUL; stepping back lets the loop's increment land on it
        // again instead of running past the end.
        --cursor;
        break;
      default:
        // An unknown conversion is copied as written, letter included, and takes no argument of
        // its own: "%5y" prints "%5y".
        for (const char16_t* c = start; c <= cursor; ++c) writer.Put(*c);
        break;
    }
  }
  return writer.Finish();
}
