#pragma once
// Writes archives in the engine's format: a sequence of {uint32 data size, uint32 name length,
// name scrambled with the key, data}, optionally led by a count entry "*=N".
//
// Names are bytes: the low byte of each UTF-16 unit of the engine's name. The strict mode (the
// pakbuild command's) writes only archives whose every entry a lookup can find: it refuses
// names that are empty, of 260 bytes or more, that begin "*=", or that equal or begin another
// name without regard to ASCII case (lookups match prefixes, first in file order). The
// permissive mode, for test fixtures, writes whatever it is told, raw header fields included.
#include <cstdint>
#include <string>
#include <vector>

namespace pak {

// A UTF-8 name as name bytes. False, with a reason, for malformed UTF-8 or a character above
// U+00FF.
bool NameFromUtf8(const std::string& utf8, std::string* name, std::string* error);
// Name bytes as UTF-8, each byte the character of the same value.
std::string NameToUtf8(const std::string& name);

// A parameter text in the scrambled form of the parameter stores: a 4-byte little-endian word
// holding the total length, a line end, then the text; every byte after the word is XORed with
// the key's bytes (little-endian, byte i with key byte i mod 4). Unscrambled, the word (now
// garbage) stands on a line of its own before the text.
std::string ScrambleParameterText(const std::string& text, uint32_t key);

class PakWriter {
 public:
  enum class Mode { Strict, Permissive };

  explicit PakWriter(uint32_t key, Mode mode = Mode::Strict);

  // Leads the archive with the count entry "*=N", N the number of data entries.
  void SetLeadingCount(bool leading) { m_leadingCount = leading; }

  // A data entry. Strict: false, with a reason, for a name that is empty, of 260 bytes or more,
  // begins "*=", or for data of 2^31 bytes or more.
  bool AddEntry(const std::string& name, const std::string& data, std::string* error = nullptr);

  // Permissive only (false in the strict mode). A count entry with the given name, such as
  // "*=3" or a damaged "*=3x"; it carries no data.
  bool AddCountEntry(const std::string& name);
  // An entry with its header fields as given: the name (scrambled) and the data are written as
  // they are, whatever the fields say.
  bool AddRaw(uint32_t dataSizeField, uint32_t nameLengthField, const std::string& name, const std::string& data);
  // Bytes written as they are (a header cut short, trailing garbage).
  bool AddBytes(const std::string& bytes);

  // The archive's bytes. Strict: false, with a reason, when a name equals or begins another
  // without regard to ASCII case.
  bool Build(std::string* archive, std::string* error = nullptr) const;
  bool WriteFile(const std::string& path, std::string* error = nullptr) const;

 private:
  enum class Kind { Entry, Raw, Bytes };
  struct Piece {
    Kind kind;
    uint32_t dataSizeField;
    uint32_t nameLengthField;
    std::string name;
    std::string data;
  };

  bool CheckPrefixes(std::string* error) const;
  void AppendEntry(std::string* out, uint32_t dataSizeField, uint32_t nameLengthField, const std::string& name,
                   const std::string& data) const;

  uint32_t m_key;
  Mode m_mode;
  bool m_leadingCount = false;
  std::vector<Piece> m_pieces;
};

}  // namespace pak
