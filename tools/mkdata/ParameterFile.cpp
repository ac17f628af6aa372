/*
 * Turns a file of sections and KEY=value lines into section records and answers lookups in them.
 * Parse replaces the source and the sections, so Find and OriginOf speak for the last file parsed.
 * A refused line is reported and mostly skipped while reading goes on, so one run can show faults
 * on many lines.
 */
#include "mkdata/ParameterFile.h"

namespace mkdata {
namespace {

// The engine keeps a line's first 4094 characters and cuts the rest.
constexpr size_t kLongestLine = 4094;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool ParameterFile::Parse(const SourceFile& file, Diagnostics* diagnostics) {
  m_source = file;
  m_sections.clear();
  bool sound = true;
  auto fail = [&](int line, const std::string& message) {
    diagnostics->Error(file.At(line), message);
    sound = false;
  };
  // An empty file passes; the test for it must come first, because back() needs a character.
  if (!file.bytes.empty() && file.bytes.back() != '\n') {
    fail(file.lines.back().number, "the last line does not end in LF (the engine never reads it)");
  }
  for (const SourceLine& line : file.lines) {
    const std::string& text = line.text;
    bool ascii = true;
    // Where char is signed, a byte from 0x80 up is negative and would pass the comparison without
    // the cast.
    for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (!ascii) {
      fail(line.number, "a character outside 7-bit ASCII");
      continue;
    }
    if (text.find('\r') != std::string::npos) {
      fail(line.number, "a CR in the line: lines end in LF alone");
      continue;
    }
    if (text.size() > kLongestLine) {
      fail(line.number, "longer than " + std::to_string(kLongestLine) + " characters");
      continue;
    }
    const std::string trimmed = Trim(text);
    if (trimmed.empty() || trimmed[0] == ';') continue;
    if (trimmed[0] == '[') {
      if (IsBlank(text[0])) {
        fail(line.number, "an indented section header");
      } else if (trimmed.back() != ']' || trimmed.size() < 3) {
        // The shortest header is "[A]"; "[]" has no name and is refused.
        fail(line.number, "a malformed section header");
      } else {
        const std::string name = trimmed.substr(1, trimmed.size() - 2);
        bool duplicate = false;
        for (const ParameterSection& section : m_sections) duplicate = duplicate || section.name == name;
        // The repeated section is still added so that its keys are checked, but Find stops at the
        // first one of that name.
        if (duplicate) fail(line.number, "section [" + name + "] appears twice");
        m_sections.push_back({name, line.number, {}});
      }
      continue;
    }
    // The first equals sign divides the line, so "A=b=c" gives key A the value "b=c".
    const size_t equals = text.find('=');
    if (equals == std::string::npos) {
      fail(line.number, "neither a section header, a KEY=value line nor a comment");
      continue;
    }
    if (m_sections.empty()) {
      fail(line.number, "a key before the first section header");
      continue;
    }
    const std::string key = Trim(text.substr(0, equals));
    const std::string value = text.substr(equals + 1);
    if (key.empty()) {
      fail(line.number, "a value without a key");
      continue;
    }
    // Tested before the value is trimmed: "KEY= 5" is stored as "5", while a blank after the 5 is
    // refused.
    if (!value.empty() && IsBlank(value.back())) {
      fail(line.number, "a blank at the end of the value of " + key);
      continue;
    }
    ParameterSection& section = m_sections.back();
    if (section.keys.count(key) != 0) {
      fail(line.number, "key " + key + " appears twice in [" + section.name + "]");
      continue;
    }
    section.keys[key] = {Trim(value), line.number};
  }
  return sound;
}

// The pointer leads into the sections and is lost with the next Parse.
const ParameterValue* ParameterFile::Find(const std::string& section, const std::string& key) const {
  for (const ParameterSection& s : m_sections) {
    if (s.name != section) continue;
    auto found = s.keys.find(key);
    return found != s.keys.end() ? &found->second : nullptr;
  }
  return nullptr;
}

Origin ParameterFile::OriginOf(const std::string& section, const std::string& key) const {
  const ParameterValue* value = Find(section, key);
  return m_source.At(value != nullptr ? value->line : 0);
}

}  // namespace mkdata
