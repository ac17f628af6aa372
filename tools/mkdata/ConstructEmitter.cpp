/*
 * Builds the binary bodies of the construct, tutorial, menu sound and menu dialog files from the
 * parsed sources. The emitters follow one path: values go in a fixed order into a little-endian
 * writer, the resolver turns names of strings and sounds into indexes, and AddRawEntry makes a
 * data file of the bytes and passes it to the output. A wrong count or first level is reported but
 * does not stop the writing, so one run can show several errors.
 */
#include "Pelago/DataFileNames.h"
#include "common/LittleEndianWriter.h"
#include "common/NamePattern.h"
#include "common/RawDataFile.h"
#include "mkdata/Emitters.h"
#include "mkdata/LevelTypes.h"

namespace mkdata {
namespace {

constexpr uint32_t kSimplePanelType = 0x2001;
constexpr uint32_t kInventoryPanelType = 0x2002;

}  // namespace

// Adds the body to the output as a raw data file made with the application name. If that file
// cannot be made, the error is reported at origin, no entry is added and the result is false.
bool AddRawEntry(const std::string& name, const std::string& appName, const std::string& body, const Origin& origin,
                 DataOutput* output, Diagnostics* diagnostics) {
  std::string file, error;
  if (!toolcommon::RawDataFile(appName, body, &file, &error)) {
    diagnostics->Error(origin, error);
    return false;
  }
  output->AddEntry(name, file, origin, diagnostics);
  return true;
}

void EmitConstruct(const SampleSources& sources, const Resolver& resolver, const std::string& appName,
                   DataOutput* output, Diagnostics* diagnostics) {
  const ConstructDefinition& construct = sources.game.construct;
  const int32_t levels = resolver.ListedLevels();
  // A new game requests the first level: one past the list would be no level at all.
  if (levels > 0 && (resolver.FirstLevel() < 0 || resolver.FirstLevel() >= levels)) {
    diagnostics->Error(construct.origin, "the first level must be one of the " + std::to_string(levels) + " levels");
  }
  // The body carries no field names, so a value is known only by its position. The order and width
  // of these writes are the format, and a change here needs the same change in whatever reads it.
  toolcommon::LittleEndianWriter body;
  body.PutInt32(construct.dataBuild);
  body.PutInt32(levels);
  body.PutInt32(resolver.FirstLevel());
  for (int32_t i = 0; i < levels; ++i) {
    const LevelTypePart* type = FindLevelType(resolver.Levels()[static_cast<size_t>(i)]->level.type);
    // A type that is not found is written as 0 and not left out, so the number of codes still
    // matches the level count written above.
    body.Put32(type != nullptr ? type->code : 0);
  }
  body.PutInt32(resolver.ListedPanels());
  for (int32_t i = 0; i < resolver.ListedPanels(); ++i) {
    // There are two codes only: a panel that is not simple is written as an inventory panel.
    const bool simple = resolver.Panels()[static_cast<size_t>(i)]->panel.type == PanelType::kSimple;
    body.Put32(simple ? kSimplePanelType : kInventoryPanelType);
  }
  body.Put8(construct.toolbarFeature7);
  body.Put8(construct.toolbarFeature8);
  for (int32_t value : {construct.gridBonus[0], construct.gridBonus[1], construct.gridGames[0], construct.gridGames[1]}) {
    body.PutInt32(value);
  }
  AddRawEntry(toolcommon::NameOf(pelago::names::kConstructFile, {RawPrefix()}), appName, body.Bytes(), construct.origin, output, diagnostics);
}

namespace {

size_t CountNumberFormats(const std::u16string& text) {
  size_t count = 0;
  // The search resumes after the two characters just matched, so "%d of %d" counts as 2.
  for (size_t at = text.find(u"%d"); at != std::u16string::npos; at = text.find(u"%d", at + 2)) ++count;
  return count;
}

}  // namespace

void EmitTutorialTable(const SampleSources& sources, const Resolver& resolver, const std::string& appName,
                       DataOutput* output, Diagnostics* diagnostics) {
  const std::vector<TutorialEntry>& entries = sources.game.tutorial;
  // A wrong count is best reported where the table ends, at its last entry; an empty table has
  // none, so the construct statement stands in.
  const Origin origin = entries.empty() ? sources.game.construct.origin : entries.back().origin;
  if (entries.size() != kTutorialEntries) {
    diagnostics->Error(origin, "the tutorial table has " + std::to_string(entries.size()) + " entries, not " +
                                   std::to_string(kTutorialEntries));
  }
  // A help page formats its text with its numbers: a text with another count of %d would read
  // arguments that were never passed, or show a number nowhere.
  for (const TutorialEntry& entry : entries) {
    for (const LanguageStrings& language : sources.languages) {
      for (const StringEntry& text : language.game) {
        if (text.id != entry.string) continue;
        const size_t numbers = CountNumberFormats(text.text);
        if (numbers != static_cast<size_t>(entry.args)) {
          // The error points at the string's own line, in the language that differs, and not at
          // the tutorial entry, which is the same for all languages.
          diagnostics->Error(text.origin, entry.string + " holds " + std::to_string(numbers) +
                                              " %d, but its help page passes " + std::to_string(entry.args));
        }
      }
    }
  }
  toolcommon::LittleEndianWriter body;
  // No count is written before the indexes, unlike in the menu dialog, so the number of entries
  // has to be the fixed kTutorialEntries checked above.
  for (const TutorialEntry& entry : entries) body.PutInt32(resolver.StringIndex(entry.string, entry.origin, diagnostics));
  AddRawEntry(toolcommon::NameOf(pelago::names::kMenuTutoFile, {RawPrefix()}), appName, body.Bytes(), origin, output, diagnostics);
}

void EmitMenuSounds(const SampleSources& sources, const Resolver& resolver, const std::string& appName,
                    DataOutput* output, Diagnostics* diagnostics) {
  // The rows hold references into sources, so no sound is copied; they are used only within this
  // call.
  const struct {
    const MenuSound& sound;
    const char16_t* pattern;
  } files[] = {{sources.game.hintSound, pelago::names::kMenuHintFile},
               {sources.game.starSound, pelago::names::kMenuStarsFile}};
  for (const auto& file : files) {
    if (file.sound.origin.line == 0) continue;
    toolcommon::LittleEndianWriter body;
    body.PutInt32(resolver.SoundIndex(file.sound.sound, file.sound.origin, diagnostics));
    AddRawEntry(toolcommon::NameOf(file.pattern, {RawPrefix()}), appName, body.Bytes(), file.sound.origin, output,
                diagnostics);
  }
}

void EmitMenuDialog(const SampleSources& sources, const Resolver& resolver, const std::string& appName,
                    DataOutput* output, Diagnostics* diagnostics) {
  const MenuDialogDefinition& dialog = sources.game.menuDialog;
  const Origin origin = dialog.items.empty() ? dialog.origin : dialog.items.back().origin;
  if (dialog.items.size() != kMenuItemRows) {
    diagnostics->Error(origin, "the menu dialog has " + std::to_string(dialog.items.size()) + " item strings, not " +
                                   std::to_string(kMenuItemRows));
  }
  constexpr uint16_t kNoSound = 0xFFFF;
  // An index is written in 16 bits and 0xFFFF is taken for no sound, so only indexes below 65535
  // can be told apart from it.
  const int32_t sound = dialog.sound.empty() ? kNoSound : resolver.SoundIndex(dialog.sound, dialog.origin, diagnostics);
  toolcommon::LittleEndianWriter body;
  body.PutFloat(static_cast<float>(dialog.border));
  body.Put16(static_cast<uint16_t>(sound));
  // This is the actual number of items, not kMenuItemRows, so it agrees with the indexes that
  // follow even when the count was reported as wrong.
  body.PutInt32(static_cast<int32_t>(dialog.items.size()));
  for (const TutorialEntry& item : dialog.items) body.PutInt32(resolver.StringIndex(item.string, item.origin, diagnostics));
  AddRawEntry(toolcommon::NameOf(pelago::names::kMenuDialogFile, {RawPrefix()}), appName, body.Bytes(), dialog.origin,
              output, diagnostics);
}

}  // namespace mkdata
