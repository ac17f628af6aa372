/*
 * Turns UTF-8 lines into UTF-16 units and packs them into little-endian byte strings in memory,
 * leaving file access to the caller. Text passes through ParseLines, optionally ToIndexed, and
 * ends in StringTable, which lays out the units and their offsets. MakeSymbolTable has to see the
 * texts before ToIndexed can recode them, and its result can travel through SymbolTableFile and
 * ReadSymbolTableFile in between. Functions that can fail return false and, except for
 * ReadSymbolTableFile, give a reason in error.
 */
#include "textwrite/TextWriter.h"

#include <algorithm>
#include <set>

#include "platform/text/Utf.h"

namespace textwrite {

namespace {

void Put8(std::string* bytes, uint32_t value) { bytes->push_back(static_cast<char>(value & 0xFF)); }
void Put(std::string* bytes, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) Put8(bytes, static_cast<uint32_t>(value >> (8 * i)));
}
// The caller must make sure that at + width stays within bytes. The cast through uint8_t keeps a
// byte such as 0xFF from sign-extending over the higher ones.
uint32_t Get(const std::string& bytes, size_t at, int width) {
  uint32_t value = 0;
  for (int i = 0; i < width; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
  return value;
}

bool Utf8ToUnits(const std::string& utf8, std::u16string* text, std::string* error) {
  // UTF-16 never needs more units than UTF-8 has bytes, so this leaves room for the text and its
  // terminator.
  std::u16string buffer(utf8.size() + 1, u'\0');
  if (!platform::Utf8ToUtf16(utf8.c_str(), buffer.data(), buffer.size())) {
    *error = "text too long";
    return false;
  }
  buffer.resize(std::char_traits<char16_t>::length(buffer.c_str()));
  // U+FFFD in the result counts as a mark of malformed input only if the input does not itself
  // spell that character as EF BF BD.
  if (buffer.find(u'\uFFFD') != std::u16string::npos && utf8.find("\xEF\xBF\xBD") == std::string::npos) {
    *error = "malformed UTF-8";
    return false;
  }
  *text = buffer;
  return true;
}

bool Unescape(const std::u16string& line, std::u16string* text, std::string* error) {
  text->clear();
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != u'\\') {
      text->push_back(line[i]);
      continue;
    }
    // A backslash at the very end yields 0 here and so fails as an unknown escape.
    const char16_t next = i + 1 < line.size() ? line[i + 1] : u'\0';
    if (next == u'n') {
      text->push_back(u'\n');
    } else if (next == u'\\') {
      text->push_back(u'\\');
    } else {
      *error = "unknown escape in a text";
      return false;
    }
    // Skips the second character of the pair, so two backslashes followed by n give one backslash
    // and a plain n.
    ++i;
  }
  return true;
}

}  // namespace

// An empty line becomes an empty text, so indexes follow line numbers, but a final LF adds
// nothing: "a\n\nb\n" gives a, an empty text and b.
bool ParseLines(const std::string& utf8, std::vector<std::u16string>* lines, std::string* error) {
  lines->clear();
  size_t start = 0;
  while (start < utf8.size()) {
    size_t end = utf8.find('\n', start);
    if (end == std::string::npos) end = utf8.size();
    std::string line = utf8.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::u16string units, text;
    if (!Utf8ToUnits(line, &units, error) || !Unescape(units, &text, error)) return false;
    lines->push_back(text);
    start = end + 1;
  }
  return true;
}

bool StringTable(const std::vector<std::u16string>& strings, int width, std::string* bytes, std::string* error) {
  std::u16string text;
  std::vector<uint64_t> offsets;
  for (const std::u16string& s : strings) {
    if (s.find(u'\0') != std::u16string::npos) {
      *error = "a text holds a 0 unit";
      return false;
    }
    // Offsets count units, not bytes: "ab" and "c" start at 0 and 3.
    offsets.push_back(text.size());
    text += s;
    text.push_back(u'\0');
  }
  // Offsets only grow, so the last one decides the width: 255 fits 1 byte, 256 needs 2 and 65536
  // needs 4.
  const uint64_t last = offsets.empty() ? 0 : offsets.back();
  if (width == 0) width = last <= 0xFF ? 1 : last <= 0xFFFF ? 2 : 4;
  if ((width != 1 && width != 2 && width != 4) || (width < 4 && last >> (8 * width) != 0)) {
    *error = "the offset width cannot hold the offsets";
    return false;
  }
  if (text.size() > 0x7FFFFFFF || offsets.size() > 0x7FFFFFFF) {
    *error = "too much text";
    return false;
  }
  bytes->clear();
  Put8(bytes, 2);
  Put(bytes, text.size(), 4);
  Put8(bytes, static_cast<uint32_t>(width));
  Put(bytes, offsets.size(), 4);
  for (char16_t unit : text) Put(bytes, unit, 2);
  for (uint64_t offset : offsets) Put(bytes, offset, width);
  return true;
}

constexpr char16_t kFirstPrintable = u' ';

// Printable ASCII is inserted first, so the set is never empty and the table has at least 127
// entries. If U+00E9 is the only other character, 32 to 126 map to themselves, 233 gets code 127
// and the table has 234 entries.
std::vector<char16_t> MakeSymbolTable(const std::vector<std::u16string>& texts) {
  std::set<char16_t> used;
  for (char16_t c = 32; c < 127; ++c) used.insert(c);
  for (const std::u16string& text : texts) used.insert(text.begin(), text.end());
  std::vector<char16_t> symbols(static_cast<size_t>(*used.rbegin()) + 1, u'\uFFFF');
  // Control codes keep their own value: the font breaks lines at codes 10 and 13, so no
  // printable character may take them.
  for (char16_t c = 0; c < kFirstPrintable; ++c) symbols[c] = c;
  char16_t code = kFirstPrintable;
  for (char16_t c : used) {
    // A control code in the set is passed over without using up a code.
    if (c >= kFirstPrintable) symbols[c] = code++;
  }
  return symbols;
}

std::string SymbolTableFile(const std::vector<char16_t>& symbols) {
  std::string bytes;
  Put8(&bytes, 2);
  Put(&bytes, symbols.size(), 4);
  Put8(&bytes, 2);
  // No offsets follow the units, so N is 0 and the file takes 10 bytes plus 2 per symbol.
  Put(&bytes, 0, 4);
  for (char16_t unit : symbols) Put(&bytes, unit, 2);
  return bytes;
}

bool ReadSymbolTableFile(const std::string& bytes, std::vector<char16_t>* symbols) {
  if (bytes.size() < 10 || bytes[0] != 2 || bytes[5] != 2) return false;
  const uint64_t count = Get(bytes, 1, 4);
  if (count > 0x7FFFFFFF || bytes.size() - 10 < 2 * count) return false;
  symbols->resize(count);
  for (uint64_t i = 0; i < count; ++i) (*symbols)[i] = static_cast<char16_t>(Get(bytes, 10 + 2 * i, 2));
  return true;
}

std::u16string ToIndexed(const std::u16string& text, const std::vector<char16_t>& symbols) {
  std::u16string out = text;
  for (char16_t& unit : out) {
    // Units past the table's end stay as they are, while unused ones inside it become 0xFFFF.
    if (unit < symbols.size()) unit = symbols[unit];
  }
  return out;
}

bool SoundList(const std::vector<std::u16string>& names, std::string* bytes, std::string* error) {
  return StringTable(names, 2, bytes, error);
}

bool RawFileHeader(const std::string& appName, uint16_t version, std::string* bytes, std::string* error) {
  // The limit of 260 includes the closing NUL, as does the stored length: "game" is written with
  // length 5.
  if (appName.find('\0') != std::string::npos || appName.size() + 1 > 260) {
    *error = "the application name must have no NUL and at most 259 bytes";
    return false;
  }
  bytes->clear();
  Put(bytes, version, 2);
  Put(bytes, appName.size() + 1, 4);
  *bytes += appName;
  bytes->push_back('\0');
  return true;
}

}  // namespace textwrite
