/*
 * Looks up values in a text of bracketed sections and "key=value" lines without building a table:
 * each getter scans the raw bytes again. A getter goes through FindValue to FindKey, which has
 * ScanLines find the line and then copies what follows the "=". ReadText loads a buffer, and
 * AdoptText unscrambles it where needed and makes it the current text. With m_cacheMode 1 the
 * place behind the last section header found is remembered; it points into the current text, so
 * FreeOwnedText clears it together with the buffer.
 */
#include "TarnelUtils/UtilsParameters.h"

#include <sys/types.h>

#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsNumber.h"
#include "TarnelUtils/UtilsString.h"

namespace {

// Characters of a value that the floating-point getters convert.
constexpr size_t kRealChars = 259;

bool IsBlank(char16_t unit) { return unit == u' ' || unit == u'\t'; }
bool IsLineEnd(char16_t unit) { return unit == 0 || unit == u'\n' || unit == u'\r'; }

// Widens the line at cursor into line (its first kParameterLineChars characters, its end character
// and a NUL) and moves cursor behind its end byte. False when the text ends before the line does.
bool ReadLine(const uint8_t*& cursor, const uint8_t* end, char16_t* line) {
  size_t kept = 0;
  // A line that is too long loses its tail but is still consumed to its end. The buffer needs
  // kParameterLineChars + 2 units, for the end character and the NUL. In CRLF text "\r" ends the
  // line and "\n" yields an empty one, which ScanLines skips.
  for (const uint8_t* c = cursor; c < end; ++c) {
    if (IsLineEnd(*c)) {
      line[kept] = *c;
      line[kept + 1] = 0;
      cursor = c + 1;
      return true;
    }
    if (kept < kParameterLineChars) line[kept++] = *c;
  }
  return false;
}

// "[", the name and "]", with blanks and tabs anywhere and only those before the "[".
bool IsSectionHeader(const char16_t* line, const char16_t* section) {
  const char16_t* c = line;
  while (IsBlank(*c)) ++c;
  if (*c != u'[') return false;
  const char16_t* wanted = section;
  // Blanks inside names are skipped, so "[ Vi deo ]" matches "Video"; whatever follows the "]" is
  // not read. The comparison is case-sensitive and cannot run past the end of section, since its
  // NUL differs from every character tested.
  for (++c; !IsLineEnd(*c); ++c) {
    if (IsBlank(*c)) continue;
    if (*c == u']') return *wanted == 0;
    if (*c != *wanted) return false;
    ++wanted;
  }
  return false;
}

// The key's name before the first "=", blanks and tabs ignored; a "/" or ";" there makes the line
// a comment.
bool IsKeyLine(const char16_t* line, const char16_t* key, const char16_t** equals) {
  const char16_t* wanted = key;
  for (const char16_t* c = line; !IsLineEnd(*c); ++c) {
    if (IsBlank(*c)) continue;
    if (*c == u'=') {
      if (*wanted != 0) return false;
      *equals = c;
      return true;
    }
    if (*c == u'/' || *c == u';' || *c != *wanted) return false;
    ++wanted;
  }
  return false;
}

// Copies text, behind prefix when there is one, into out (max units, NUL included).
void CopyText(char16_t* out, size_t max, const char16_t* prefix, const char16_t* text) {
  if (out == nullptr) return;
  if (prefix == nullptr) {
    StringCopy(out, max, text);
  } else {
    StringPrintf(out, max, u"%s%s", prefix, text);
  }
}

}  // namespace

// Text and size are set together or not at all. The text is only borrowed: the destructor frees
// the cached section name, not the text.
CUtilsParameters::CUtilsParameters(const uint8_t* text, int32_t size)
    : m_text(size > 0 ? text : nullptr), m_textSize(text != nullptr && size > 0 ? size : 0) {}

CUtilsParameters::~CUtilsParameters() { MemoryFree(m_cachedSectionName, __FILE__, __LINE__); }

bool CUtilsParameters::GetBool(const char16_t* section, const char16_t* key, bool defaultValue) {
  char16_t value[kParameterLineUnits];
  if (!FindValue(section, key, value) || value[0] == 0) return defaultValue;
  // Text that does not start with a number converts to 0, so "true" reads as false and "2" as
  // true.
  return StringToLong(value) != 0;
}

uint8_t CUtilsParameters::GetByte(const char16_t* section, const char16_t* key, uint8_t defaultValue) {
  int32_t number = 0;
  // Keeps the low byte only: 300 gives 44.
  return FindNumber(section, key, &number) ? static_cast<uint8_t>(number) : defaultValue;
}

int16_t CUtilsParameters::GetShort(const char16_t* section, const char16_t* key, int16_t defaultValue) {
  int32_t number = 0;
  return FindNumber(section, key, &number) ? static_cast<int16_t>(number) : defaultValue;
}

int32_t CUtilsParameters::GetInt(const char16_t* section, const char16_t* key, int32_t defaultValue) {
  int32_t number = 0;
  return FindNumber(section, key, &number) ? number : defaultValue;
}

uint32_t CUtilsParameters::GetHex(const char16_t* section, const char16_t* key, uint32_t defaultValue) {
  char16_t value[kParameterLineUnits];
  if (!FindValue(section, key, value) || value[0] == 0) return defaultValue;
  const char16_t* digit = value;
  if (digit[0] == u'0' && digit[1] == u'x') digit += 2;
  // Up to eight digits from the top nibble down; a shorter value leaves the low nibbles 0.
  uint32_t number = 0;
  // The first digit always fills the top nibble, so "0x1F" gives 0x1F000000 and not 0x1F.
  for (int shift = 28; shift >= 0 && *digit != 0; shift -= 4, ++digit) {
    // Subtracting 55 maps "A" (65) to 10; for "a" (97) it gives 42, whose low four bits are also
    // 10.
    const uint32_t nibble = *digit >= u'0' && *digit <= u'9' ? *digit - u'0' : (*digit - 55u) & 0xFu;
    number |= nibble << shift;
  }
  return number;
}

float CUtilsParameters::GetFloat(const char16_t* section, const char16_t* key, float defaultValue) {
  double number = 0;
  return FindReal(section, key, &number) ? static_cast<float>(number) : defaultValue;
}

double CUtilsParameters::GetDouble(const char16_t* section, const char16_t* key, double defaultValue) {
  double number = 0;
  return FindReal(section, key, &number) ? number : defaultValue;
}

TResult CUtilsParameters::GetString(const char16_t* section, const char16_t* key, const char16_t* defaultValue,
                                    char16_t* out, size_t max) {
  char16_t value[kParameterLineUnits];
  // An empty value counts as found here, unlike in GetPath, so "Name=" gives an empty text and
  // RESULT_OK. RESULT_FAILED means that the default was used.
  if (FindValue(section, key, value)) {
    CopyText(out, max, nullptr, value);
    return RESULT_OK;
  }
  CopyText(out, max, nullptr, defaultValue != nullptr ? defaultValue : u"");
  return RESULT_FAILED;
}

TResult CUtilsParameters::GetPath(const char16_t* section, const char16_t* key, const char16_t* defaultValue,
                                  char16_t* out, size_t max, const char16_t* prefix) {
  char16_t value[kParameterLineUnits];
  if (FindValue(section, key, value) && value[0] != 0) {
    CopyText(out, max, prefix, value);
    return RESULT_OK;
  }
  // The default gets the prefix too; without a default, out stays as it was.
  if (defaultValue != nullptr && defaultValue[0] != 0) CopyText(out, max, prefix, defaultValue);
  return RESULT_FAILED;
}

bool CUtilsParameters::FindKey(const uint8_t* text, int32_t size, const char16_t* section, const char16_t* key,
                               char16_t* value, const char16_t** equals, char16_t* line) {
  if (text == nullptr || size <= 0 || section == nullptr || key == nullptr) return false;
  const uint8_t* found = nullptr;
  // The range test rejects a position outside the current text. The position may equal the end,
  // when the header is the last line.
  if (m_cacheMode == 1 && m_cachedSection != nullptr && m_cachedSection > text && m_cachedSection <= text + size &&
      StringCompare(m_cachedSectionName, section) == 0) {
    // The cached position lies behind the first header of this section, where a scan from the
    // text's start would read on as well: its answer is final either way.
    found = ScanLines(text, size, section, key, equals, line, m_cachedSection);
  } else {
    found = ScanLines(text, size, section, key, equals, line, nullptr);
    if (m_cacheMode == 1) RememberSection(found, section);
  }
  if (found == nullptr) return false;

  // equals points into line, so line must stay unchanged until the value is copied. Blanks after
  // the "=" go, but trailing blanks and comments stay: "Size = 12 ; x" gives "12 ; x".
  const char16_t* source = *equals + 1;
  while (IsBlank(*source)) ++source;
  size_t length = 0;
  for (; !IsLineEnd(source[length]); ++length) value[length] = source[length];
  value[length] = 0;
  return true;
}

const uint8_t* CUtilsParameters::ScanLines(const uint8_t* text, int32_t size, const char16_t* section,
                                           const char16_t* key, const char16_t** equals, char16_t* line,
                                           const uint8_t* start) const {
  if (text == nullptr || size <= 0) return nullptr;
  const uint8_t* const end = text + size;
  const uint8_t* cursor = start != nullptr ? start : text;
  // A given start already lies inside the section, so no header is looked for. The result is the
  // position behind the header, not that of the key, because RememberSection stores it.
  const uint8_t* sectionStart = start;
  while (ReadLine(cursor, end, line)) {
    if (line[0] == u'\n' || line[0] == u'\r') continue;
    if (sectionStart != nullptr) {
      // Only a "[" in the first column ends the section; an indented header does not.
      if (line[0] == u'[') return nullptr;
      if (IsKeyLine(line, key, equals)) return sectionStart;
    } else if (IsSectionHeader(line, section)) {
      sectionStart = cursor;
    }
  }
  return nullptr;
}

void CUtilsParameters::AdoptText(uint8_t* buffer, int32_t size, uint32_t key) {
  // With a key, a text counts as scrambled when its first four bytes, read little-endian, equal
  // its size: 1000 bytes begin with E8 03 00 00. The XOR then runs over the whole buffer in place,
  // these four included.
  if (key != 0 && size >= 4 && ReadLE32(buffer) == static_cast<uint32_t>(size)) {
    uint8_t keyBytes[4];
    KeyBytes(key, keyBytes);
    XorBuffer(buffer, static_cast<size_t>(size), keyBytes, sizeof keyBytes);
  }
  m_text = buffer;
  m_textSize = size;
}

void CUtilsParameters::ReadText(FILE* file, int64_t size, uint32_t key) {
  // BytesLeft is asked before allocating, so a size larger than the rest of the file is refused
  // early; its -1 on failure refuses every size. After each failure here the current text stays in
  // place.
  if (file == nullptr || size <= 0 || size > INT32_MAX || size > BytesLeft(file)) return;
  uint8_t* buffer = static_cast<uint8_t*>(MemoryAlloc(static_cast<size_t>(size), __FILE__, __LINE__));
  if (buffer == nullptr) return;
  if (fread(buffer, 1, static_cast<size_t>(size), file) != static_cast<size_t>(size)) {
    MemoryFree(buffer, __FILE__, __LINE__);
    return;
  }
  AdoptText(buffer, static_cast<int32_t>(size), key);
}

void CUtilsParameters::FreeOwnedText() {
  // The subclass allocated this buffer; the store only reads it.
  MemoryFree(const_cast<uint8_t*>(m_text), __FILE__, __LINE__);
  m_text = nullptr;
  m_textSize = 0;
  // This pointed into the freed buffer; the cached name stays for reuse.
  m_cachedSection = nullptr;
}

int64_t CUtilsParameters::BytesLeft(FILE* file) {
  const off_t here = ftello(file);
  if (here < 0 || fseeko(file, 0, SEEK_END) != 0) return -1;
  const off_t end = ftello(file);
  if (fseeko(file, here, SEEK_SET) != 0 || end < here) return -1;
  return static_cast<int64_t>(end - here);
}

bool CUtilsParameters::FindValue(const char16_t* section, const char16_t* key, char16_t* value) {
  char16_t line[kParameterLineUnits];
  const char16_t* equals = nullptr;
  return FindKey(m_text, m_textSize, section, key, value, &equals, line);
}

bool CUtilsParameters::FindNumber(const char16_t* section, const char16_t* key, int32_t* number) {
  char16_t value[kParameterLineUnits];
  // A value that StringIsNumber rejects counts as missing, so the getters return their default.
  if (!FindValue(section, key, value) || !StringIsNumber(value)) return false;
  *number = StringToLong(value);
  return true;
}

bool CUtilsParameters::FindReal(const char16_t* section, const char16_t* key, double* number) {
  char16_t value[kParameterLineUnits];
  // Only an empty value counts as missing; text that does not convert gives 0, not the default.
  if (!FindValue(section, key, value) || value[0] == 0) return false;
  char narrow[kRealChars + 1];
  StringToNarrow(value, narrow, sizeof narrow);
  *number = StringToDouble(narrow);
  return true;
}

void CUtilsParameters::RememberSection(const uint8_t* position, const char16_t* section) {
  if (position == nullptr) {
    m_cachedSection = nullptr;
    return;
  }
  // Copies the name only when it changes, so repeated lookups in one section allocate nothing.
  if (m_cachedSectionName == nullptr || StringCompare(m_cachedSectionName, section) != 0) {
    MemoryFree(m_cachedSectionName, __FILE__, __LINE__);
    m_cachedSectionName = StringDuplicate(section);
  }
  // Without its name the position could be taken for another section's.
  m_cachedSection = m_cachedSectionName != nullptr ? position : nullptr;
}
