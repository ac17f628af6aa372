/*
 * Turns one language's string file into two ordered entry lists, then makes another language's
 * lists match the reference's ids. Parsing walks the lines once, with a current section that a
 * header line switches; a bad line is reported and skipped, so one run gathers the errors of the
 * whole file. Alignment works on the parsed lists and relies on the origin that parsing stored,
 * both for the file and for each entry.
 */
#include "mkdata/StringsSource.h"

#include <map>

#include "textwrite/TextWriter.h"

namespace mkdata {
namespace {

// UTF-16 writes a character above U+FFFF as two units from D800 to DFFF, so one such unit is
// enough to tell: U+1F600 becomes D83D DE00.
bool HasSurrogate(const std::u16string& text) {
  for (char16_t unit : text) {
    if (unit >= 0xD800 && unit <= 0xDFFF) return true;
  }
  return false;
}

// Rebuilds entries by walking the reference, so afterwards both lists have the same length and the
// same id at each index.
void AlignSection(const std::vector<StringEntry>& reference, const std::string& section, const Origin& file,
                  std::vector<StringEntry>* entries, Diagnostics* diagnostics) {
  std::map<std::string, const StringEntry*> known;
  for (const StringEntry& entry : reference) known[entry.id] = &entry;
  std::map<std::string, StringEntry> given;
  for (const StringEntry& entry : *entries) {
    if (known.count(entry.id) == 0) {
      diagnostics->Error(entry.origin, "id " + entry.id + " is not in the English [" + section + "] section");
    }
    // An unknown id is stored too but does no harm, since the loop below looks up reference ids
    // only.
    given[entry.id] = entry;
  }
  std::vector<StringEntry> aligned;
  for (const StringEntry& entry : reference) {
    auto found = given.find(entry.id);
    if (found != given.end()) {
      aligned.push_back(found->second);
    } else {
      diagnostics->Warning(file, "[" + section + "] " + entry.id + " is missing: the English text stands in");
      // The copied entry keeps its English origin, so a later error about this text points at the
      // English line.
      aligned.push_back(entry);
    }
  }
  *entries = std::move(aligned);
}

}  // namespace

bool ParseStringsFile(const SourceFile& file, LanguageStrings* language, Diagnostics* diagnostics) {
  language->origin = file.At(0);
  language->game.clear();
  language->commons.clear();
  // Stays null until the first header line, which is how text before a section is noticed.
  std::vector<StringEntry>* section = nullptr;
  std::map<std::string, int> seen[2];
  bool sound = true;
  auto fail = [&](int line, const std::string& message) {
    diagnostics->Error(file.At(line), message);
    sound = false;
  };
  for (const SourceLine& line : file.lines) {
    const std::string trimmed = Trim(line.text);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    if (trimmed == "[game]" || trimmed == "[commons]") {
      section = trimmed == "[game]" ? &language->game : &language->commons;
      continue;
    }
    // The first "=" splits the line, so the text may hold further ones: "a = b=c" gives id "a" and
    // text "b=c".
    const size_t equals = trimmed.find('=');
    if (section == nullptr || equals == std::string::npos) {
      fail(line.number, section == nullptr ? "a line before [game] or [commons]" : "expected id = text");
      continue;
    }
    StringEntry entry{Trim(trimmed.substr(0, equals)), u"", file.At(line.number)};
    std::string text = trimmed.substr(equals + 1);
    // One blank after "=" belongs to the notation and is dropped; further leading blanks are part
    // of the text.
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    std::vector<std::u16string> units;
    std::string error;
    if (entry.id.empty()) {
      fail(line.number, "a text without an id");
      continue;
    }
    if (!textwrite::ParseLines(text, &units, &error)) {
      fail(line.number, error);
      continue;
    }
    entry.text = units.empty() ? u"" : units[0];
    if (HasSurrogate(entry.text)) {
      fail(line.number, "a character outside the Basic Multilingual Plane");
      continue;
    }
    // Each section has its own id set, so one id may stand in both. A failed emplace leaves the
    // first line's number in place for the message.
    auto& ids = seen[section == &language->game ? 0 : 1];
    if (!ids.emplace(entry.id, line.number).second) {
      fail(line.number, "id " + entry.id + " given twice (first on line " + std::to_string(ids[entry.id]) + ")");
      continue;
    }
    section->push_back(std::move(entry));
  }
  return sound;
}

void AlignToReference(const LanguageStrings& reference, LanguageStrings* language, Diagnostics* diagnostics) {
  AlignSection(reference.game, "game", language->origin, &language->game, diagnostics);
  AlignSection(reference.commons, "commons", language->origin, &language->commons, diagnostics);
}

}  // namespace mkdata
