#pragma once
// A parameter store over an 8-bit text of "[SECTION]" headers and "KEY=value" lines (each byte
// read as the UTF-16 unit of the same value). Every lookup scans the text; cache mode 1 starts a
// run of lookups in one section behind that section's header.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "TarnelUtils/UtilsParametersBase.h"

// A scanned line: up to kParameterLineChars characters, its end character and a NUL. Longer lines
// keep their first kParameterLineChars characters.
constexpr size_t kParameterLineUnits = 4096;
constexpr size_t kParameterLineChars = kParameterLineUnits - 2;

class CUtilsParameters : public CUtilsParametersBase {
 public:
  // The text stays the caller's; size counts bytes (a negative size reads as an empty text).
  CUtilsParameters(const uint8_t* text, int32_t size);
  ~CUtilsParameters() override;
  CUtilsParameters(const CUtilsParameters&) = delete;
  CUtilsParameters& operator=(const CUtilsParameters&) = delete;

  bool GetBool(const char16_t* section, const char16_t* key, bool defaultValue) override;
  uint8_t GetByte(const char16_t* section, const char16_t* key, uint8_t defaultValue) override;
  int16_t GetShort(const char16_t* section, const char16_t* key, int16_t defaultValue) override;
  int32_t GetInt(const char16_t* section, const char16_t* key, int32_t defaultValue) override;
  uint32_t GetHex(const char16_t* section, const char16_t* key, uint32_t defaultValue) override;
  float GetFloat(const char16_t* section, const char16_t* key, float defaultValue) override;
  double GetDouble(const char16_t* section, const char16_t* key, double defaultValue) override;
  TResult GetString(const char16_t* section, const char16_t* key, const char16_t* defaultValue, char16_t* out,
                    size_t max) override;
  TResult GetPath(const char16_t* section, const char16_t* key, const char16_t* defaultValue, char16_t* out,
                  size_t max, const char16_t* prefix) override;

  // Finds the key in the first section of that name. On success value (kParameterLineUnits units)
  // holds the value without its leading blanks and tabs, line (as many units) the key's line and
  // equals the position of its "=" in line.
  virtual bool FindKey(const uint8_t* text, int32_t size, const char16_t* section, const char16_t* key,
                       char16_t* value, const char16_t** equals, char16_t* line);
  // Scans from start, taken as lying inside the section, or from the text's start when start is
  // null. Returns the position just behind the section's header (or start) when the key is found
  // before the section ends, else null.
  virtual const uint8_t* ScanLines(const uint8_t* text, int32_t size, const char16_t* section, const char16_t* key,
                                   const char16_t** equals, char16_t* line, const uint8_t* start) const;

 protected:
  // An empty store that a subclass fills through AdoptText or ReadText.
  CUtilsParameters() = default;

  // Takes a buffer of the subclass as the text, unscrambled in place with key when its first
  // little-endian word holds its size.
  void AdoptText(uint8_t* buffer, int32_t size, uint32_t key);
  // Reads size bytes from the file's position into a new buffer and adopts it; the store stays
  // empty when size is not positive, exceeds what the file holds from there or does not arrive.
  void ReadText(FILE* file, int64_t size, uint32_t key);
  // For subclasses that own their text: frees it and leaves the store empty.
  void FreeOwnedText();
  // Bytes from the file's position to its end (the position is kept); -1 when unknown.
  static int64_t BytesLeft(FILE* file);

 private:
  // Looks the key up; value receives kParameterLineUnits units.
  bool FindValue(const char16_t* section, const char16_t* key, char16_t* value);
  // The decimal value of the key when StringIsNumber accepts it.
  bool FindNumber(const char16_t* section, const char16_t* key, int32_t* number);
  // The value of the key read as a decimal floating-point number, when it is not empty.
  bool FindReal(const char16_t* section, const char16_t* key, double* number);
  void RememberSection(const uint8_t* position, const char16_t* section);

  const uint8_t* m_cachedSection = nullptr;  // behind the header of m_cachedSectionName's section
  char16_t* m_cachedSectionName = nullptr;
  const uint8_t* m_text = nullptr;
  int32_t m_textSize = 0;
};
