#pragma once
// A parameter file of the sample ("[SECTION]" headers, "KEY=value" lines, ";" comments) checked
// against what the engine's parameter stores read safely: 7-bit ASCII, every line ending in LF,
// lines of at most 4094 characters, no key before the first header, no indented header, no blank
// at the end of a value, no section or key twice.
#include <map>
#include <string>
#include <vector>

#include "mkdata/SourceFile.h"

namespace mkdata {

struct ParameterValue {
  std::string text;
  int line = 0;
};

struct ParameterSection {
  std::string name;
  int line = 0;
  std::map<std::string, ParameterValue> keys;
};

class ParameterFile {
 public:
  // Every breach is an error on its line; the sections read so far stay.
  bool Parse(const SourceFile& file, Diagnostics* diagnostics);

  const SourceFile& Source() const { return m_source; }
  // The value's entry, or null when the section or the key is missing.
  const ParameterValue* Find(const std::string& section, const std::string& key) const;
  // Where the value stands, else where the file does.
  Origin OriginOf(const std::string& section, const std::string& key) const;

 private:
  SourceFile m_source;
  std::vector<ParameterSection> m_sections;
};

}  // namespace mkdata
