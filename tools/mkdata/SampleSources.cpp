/*
 * Reads the source tree under one root and fills a single SampleSources from it, one kind of
 * source after another. A file that cannot be read is passed over and loading goes on, so one run
 * collects the problems of many files, and the outcome is taken from the diagnostics at the end.
 * Folder listings are sorted, since the file system gives entries in no set order and the order of
 * screens and pictures should not depend on it.
 */
#include "mkdata/SampleSources.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "TarnelUtils/UtilsTables.h"

namespace mkdata {

// Keeps only the low 8 bits of each unit, which is lossless for the plain ASCII codes of the
// table. The code must end in a zero unit.
std::string Code8(const char16_t* code) {
  std::string text;
  for (; *code != 0; ++code) text.push_back(static_cast<char>(*code));
  return text;
}

namespace {

void LoadParameters(const std::string& root, const std::string& name, ParameterFile* file,
                    Diagnostics* diagnostics) {
  SourceFile source;
  if (ReadSourceFile(root, name, &source, diagnostics)) file->Parse(source, diagnostics);
}

// strings/LL.txt for every LL of the language table that is present; English must be.
void LoadLanguages(const std::string& root, std::vector<LanguageStrings>* languages, Diagnostics* diagnostics) {
  std::set<std::string> known;
  for (const LanguageInfo& info : kLanguages) known.insert(Code8(info.code) + ".txt");
  std::error_code ignored;
  std::set<std::string> present;
  // A missing folder gives an empty range, so it shows up below as the missing English file.
  for (const auto& item : std::filesystem::directory_iterator(root + "/strings", ignored)) {
    if (!item.is_regular_file()) continue;
    const std::string name = item.path().filename().string();
    if (known.count(name) == 0) {
      diagnostics->Error({"strings/" + name, 0}, "not a language of the language table");
    } else {
      present.insert(name);
    }
  }
  if (present.count("en.txt") == 0) {
    diagnostics->Error({"strings/en.txt", 0}, "English defines the ids: the file is needed");
    return;
  }
  // English first, as the reference.
  std::vector<const LanguageInfo*> order;
  // Inserting at the front puts English first wherever the table has it. It needs no presence
  // test, having passed the one above; a language without a file is left out silently.
  for (const LanguageInfo& info : kLanguages) {
    if (Code8(info.code) == "en") order.insert(order.begin(), &info);
    else if (present.count(Code8(info.code) + ".txt") != 0) order.push_back(&info);
  }
  for (const LanguageInfo* info : order) {
    SourceFile file;
    if (!ReadSourceFile(root, "strings/" + Code8(info->code) + ".txt", &file, diagnostics)) continue;
    LanguageStrings language;
    language.code = Code8(info->code);
    language.charsetMask = info->charsetMask;
    ParseStringsFile(file, &language, diagnostics);
    // The list is empty only for the language that becomes the reference, which is not aligned to
    // itself.
    if (!languages->empty()) AlignToReference(languages->front(), &language, diagnostics);
    languages->push_back(std::move(language));
  }
}

// The files of folder under root with the extension, by name.
std::vector<std::string> FilesOf(const std::string& root, const std::string& folder, const std::string& extension) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& item : std::filesystem::directory_iterator(root + "/" + folder, ignored)) {
    if (item.is_regular_file() && item.path().extension() == extension) {
      // Names are kept relative to root, such as "screens/a.scn", the form in which ReadSourceFile
      // is given them.
      names.push_back(folder + "/" + item.path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

bool LoadSampleSources(const std::string& root, SampleSources* sources, Diagnostics* diagnostics) {
  LoadParameters(root, "params/engine.ini", &sources->engineParams, diagnostics);
  LoadParameters(root, "params/game.ini", &sources->gameParams, diagnostics);
  LoadParameters(root, "params/external.ini", &sources->externalParams, diagnostics);
  LoadParameters(root, "params/moregames.ini", &sources->moreGamesParams, diagnostics);
  LoadPlainTexts(root, &sources->texts, diagnostics);
  LoadLanguages(root, &sources->languages, diagnostics);
  // Reused for the reads below; each parser runs only after its own read succeeded, so a failed
  // read does not pass the previous file's text to the wrong parser.
  SourceFile file;
  if (ReadSourceFile(root, "audio/sounds.def", &file, diagnostics)) sources->sounds = ParseSounds(file, diagnostics);
  if (ReadSourceFile(root, "audio/music.def", &file, diagnostics)) sources->music = ParseMusic(file, diagnostics);
  if (ReadSourceFile(root, "game.def", &file, diagnostics)) ParseGameDefinition(file, &sources->game, diagnostics);
  if (ReadSourceFile(root, "fonts.def", &file, diagnostics)) {
    ParseCharsetDefinition(file, &sources->charset, diagnostics);
  }
  for (const std::string& name : FilesOf(root, "screens", ".scn")) {
    // A fresh screen for each file, so nothing carries over from the one before, and a screen that
    // fails to parse is not kept.
    ScreenSource screen;
    if (ReadSourceFile(root, name, &file, diagnostics) && ParseScreenFile(file, &screen, diagnostics)) {
      sources->screens.push_back(std::move(screen));
    }
  }
  for (const std::string& name : FilesOf(root, "art", ".art")) {
    if (ReadSourceFile(root, name, &file, diagnostics)) ParseArtFile(file, &sources->pictures, diagnostics);
  }
  // Looks at the diagnostics as a whole, so an error recorded before this call gives false as
  // well.
  return !diagnostics->HasErrors();
}

}  // namespace mkdata
