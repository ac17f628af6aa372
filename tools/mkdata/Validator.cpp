#include "mkdata/Validator.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "Pelago/DataFileNames.h"
#include "common/NamePattern.h"

namespace mkdata {
namespace {

// The engine's window and path buffers hold 32 units with the terminator.
constexpr size_t kLongestAppName = 31;
constexpr int kLongestTimer = 1000;
constexpr size_t kLongestName = 259;

void CheckAppName(const ParameterFile& game, Diagnostics* diagnostics) {
  const ParameterValue* name = game.Find("PATH", "APP_NAME");
  if (name == nullptr) {
    diagnostics->Error(game.Source().At(0), "[PATH] APP_NAME is missing: the game stops at once without it");
    return;
  }
  bool plain = !name->text.empty() && name->text.size() <= kLongestAppName;
  for (char c : name->text) plain = plain && std::isalnum(static_cast<unsigned char>(c));
  if (!plain) diagnostics->Error(game.Source().At(name->line), "APP_NAME must be 1 to 31 letters and digits");
}

void CheckTimer(const ParameterFile& engine, const std::string& key, Diagnostics* diagnostics) {
  const ParameterValue* value = engine.Find("WORLD", key);
  if (value == nullptr) return;
  char* end = nullptr;
  const long number = std::strtol(value->text.c_str(), &end, 10);
  if (value->text.empty() || *end != 0 || number < 0 || number > kLongestTimer) {
    diagnostics->Error(engine.Source().At(value->line), key + " must be a whole number from 0 to 1000");
  }
}

void CheckNamedFiles(const SampleSources& sources, Diagnostics* diagnostics) {
  const ParameterFile& game = sources.gameParams;
  const ParameterValue* charset = game.Find("MAIN_FONT", "MAIN_FONT_CHARSET_FILE_PATH");
  if (charset == nullptr || charset->text.empty()) {
    diagnostics->Error(game.Source().At(charset != nullptr ? charset->line : 0),
                       "[MAIN_FONT] MAIN_FONT_CHARSET_FILE_PATH must name the charset font");
  }
  const ParameterValue* music = game.Find("MUSIC", "MUSIC_FILE_NAME");
  if (music == nullptr) return;
  for (const MusicTrack& track : sources.music) {
    if (toolcommon::NameOf(pelago::names::kMusicFile, {track.name}) == music->text) return;
  }
  diagnostics->Error(game.Source().At(music->line), "MUSIC_FILE_NAME names " + music->text +
                                                        ", which audio/music.def does not make");
}

void CheckGlyphs(const SampleSources& sources, const toolcommon::FontFace& face, Diagnostics* diagnostics) {
  for (const LanguageStrings& language : sources.languages) {
    for (const auto* section : {&language.game, &language.commons}) {
      for (const StringEntry& entry : *section) {
        for (char16_t unit : entry.text) {
          if (unit < u' ' || face.HasGlyph(unit)) continue;
          char code[16];
          std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(unit));
          diagnostics->Error(entry.origin, std::string("character ") + code + " of " + entry.id +
                                               " has no glyph in the charset's face");
        }
      }
    }
  }
}

bool IsAscii(const std::string& name) {
  for (char c : name) {
    if (static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

std::string Lower(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

void CheckNames(const std::map<std::string, OutputItem>& items, bool prefixes, Diagnostics* diagnostics) {
  for (const auto& [name, item] : items) {
    if (name.empty() || !IsAscii(name)) diagnostics->Error(item.origin, "name " + name + " is not 7-bit ASCII");
    if (name.size() > kLongestName) diagnostics->Error(item.origin, "name " + name + " has 260 bytes or more");
  }
  if (!prefixes) return;
  // Sorted without regard to case, a name's extensions follow it directly.
  std::map<std::string, const std::pair<const std::string, OutputItem>*> lower;
  for (const auto& item : items) {
    auto [found, added] = lower.emplace(Lower(item.first), &item);
    if (!added) {
      diagnostics->Error(item.second.origin, "entry " + item.first + " differs from " + found->second->first +
                                                 " only in case: a lookup finds the first");
    }
  }
  for (auto it = lower.begin(); it != lower.end(); ++it) {
    for (auto next = std::next(it); next != lower.end() && next->first.starts_with(it->first); ++next) {
      diagnostics->Error(it->second->second.origin, "entry " + it->second->first + " is the beginning of entry " +
                                                        next->second->first + ": a lookup of it may find the other");
    }
  }
}

}  // namespace

void ValidateSources(const SampleSources& sources, const toolcommon::FontFace& face, Diagnostics* diagnostics) {
  CheckAppName(sources.gameParams, diagnostics);
  CheckTimer(sources.engineParams, "FRAME_TIMER", diagnostics);
  CheckTimer(sources.engineParams, "SLEEP_TIMER", diagnostics);
  CheckNamedFiles(sources, diagnostics);
  CheckGlyphs(sources, face, diagnostics);
}

void ValidateOutputNames(const DataOutput& output, Diagnostics* diagnostics) {
  CheckNames(output.entries, true, diagnostics);
  CheckNames(output.files, false, diagnostics);
}

}  // namespace mkdata
