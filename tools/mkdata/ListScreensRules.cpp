// The rules of the replay and more-games screens' data: grid counts, atlases, names and the
// strings files of every language.
#include <cstdlib>
#include <string>

#include "mkdata/Validator.h"

namespace mkdata {
namespace {

// The engine's name fields hold 32 units with the terminator.
constexpr size_t kLongestAppName = 31;

// A missing key and text that does not start with a number both read as 0, which CheckListScreens
// then reports as not above 0. Trailing text is ignored: "4x" reads as 4.
long Count(const ParameterFile& game, const std::string& section, const std::string& key) {
  const ParameterValue* value = game.Find(section, key);
  return value != nullptr ? std::strtol(value->text.c_str(), nullptr, 10) : 0;
}

// The atlas the key names (fallback without one) is made at the layout pair's size and divides
// into its columns and rows.
void CheckAtlas(const SampleSources& sources, const std::string& section, const std::string& key,
                const std::string& fallback, const int32_t layout[2], long columns, long rows,
                Diagnostics* diagnostics) {
  const ParameterFile& game = sources.gameParams;
  const ParameterValue* value = game.Find(section, key);
  const std::string name = value != nullptr ? value->text : fallback;
  // Only the recipe whose name matches is measured. A wrong size does not end the check, so the
  // same picture can also get the cell error below.
  for (const PictureRecipe& picture : sources.pictures) {
    if (picture.name != name) continue;
    if (picture.width != layout[0] || picture.height != layout[1]) {
      diagnostics->Error(picture.origin, name + " must be " + std::to_string(layout[0]) + "x" +
                                             std::to_string(layout[1]) + ", the construction file's grid size");
    }
    // The counts are tested first because a count of 0 would make the remainder divide by zero;
    // CheckListScreens reports such a count itself. A picture 512 wide with 5 columns fails here,
    // since 512 % 5 is 2.
    if (columns > 0 && rows > 0 && (picture.width % columns != 0 || picture.height % rows != 0)) {
      diagnostics->Error(picture.origin, name + " does not divide into " + std::to_string(columns) + " x " +
                                             std::to_string(rows) + " cells");
    }
    // The first recipe of that name settles the matter, so the error after the loop is reached
    // only when no recipe matched.
    return;
  }
  diagnostics->Error(game.OriginOf(section, key), "no art recipe makes " + name);
}

// Null when no text has both the code and the part. The pointer leads into sources.texts, so it
// holds only while that list is unchanged.
const PlainTextSource* FindText(const SampleSources& sources, const std::string& code, const std::string& part) {
  for (const PlainTextSource& text : sources.texts) {
    if (text.code == code && text.part == part) return &text;
  }
  return nullptr;
}

}  // namespace

// Reads the five counts once and goes on after a bad one, so a single run can report count, atlas,
// name and text faults together. The checks further down therefore have to cope with counts of 0
// or less.
void CheckListScreens(const SampleSources& sources, Diagnostics* diagnostics) {
  const ParameterFile& game = sources.gameParams;
  const long bonusColumns = Count(game, "MORE_BONUS", "MORE_BONUS_ROW_COUNT");
  const long bonusRows = Count(game, "MORE_BONUS", "MORE_BONUS_LINE_COUNT");
  const long gamesColumns = Count(game, "MORE_GAMES", "MORE_GAMES_ROW_COUNT");
  const long gamesRows = Count(game, "MORE_GAMES", "MORE_GAMES_LINE_COUNT");
  const long games = Count(game, "MORE_GAMES", "MORE_GAMES_COUNT");
  const struct {
    const char* section;
    const char* key;
    long value;
  } counts[] = {{"MORE_BONUS", "MORE_BONUS_ROW_COUNT", bonusColumns},
                {"MORE_BONUS", "MORE_BONUS_LINE_COUNT", bonusRows},
                {"MORE_GAMES", "MORE_GAMES_ROW_COUNT", gamesColumns},
                {"MORE_GAMES", "MORE_GAMES_LINE_COUNT", gamesRows},
                {"MORE_GAMES", "MORE_GAMES_COUNT", games}};
  for (const auto& count : counts) {
    if (count.value <= 0) diagnostics->Error(game.OriginOf(count.section, count.key), std::string(count.key) + " must be above 0");
  }
  CheckAtlas(sources, "MORE_BONUS", "MORE_BONUS_TEXTURE_FILE_NAME_WIN32", "more_bonus.png",
             sources.game.construct.gridBonus, bonusColumns, bonusRows, diagnostics);
  CheckAtlas(sources, "MORE_GAMES", "MORE_GAMES_TEXTURE_FILE_NAME_WIN32", "more_games.png",
             sources.game.construct.gridGames, gamesColumns, gamesRows, diagnostics);
  // Entries are numbered from 1, so a count of 3 looks up MORE_GAMES_1_APP_NAME to
  // MORE_GAMES_3_APP_NAME. A count of 0 or less skips the loop, and an entry without a name is no
  // error here.
  for (long entry = 1; entry <= games; ++entry) {
    const std::string key = "MORE_GAMES_" + std::to_string(entry) + "_APP_NAME";
    const ParameterValue* name = game.Find("MORE_GAMES", key);
    if (name != nullptr && name->text.size() > kLongestAppName) {
      diagnostics->Error(game.OriginOf("MORE_GAMES", key), key + " has more than 31 characters");
    }
  }
  for (const LanguageStrings& language : sources.languages) {
    const PlainTextSource* bonus = FindText(sources, language.code, "morebonus");
    const PlainTextSource* list = FindText(sources, language.code, "moregames");
    const std::string prefix = "texts/" + language.code;
    // The bonus list only has to exist and hold a line; its length is not tied to the grid counts.
    if (bonus == nullptr || bonus->lines.empty()) {
      diagnostics->Error(language.origin, prefix + ".morebonus.txt is missing or empty");
    }
    if (list == nullptr) {
      // With 6 games the file must hold exactly 12 strings. The size is cast to long so that the
      // comparison stays signed even when the count is negative.
      diagnostics->Error(language.origin, prefix + ".moregames.txt is missing");
    } else if (static_cast<long>(list->lines.size()) != 2 * games) {
      diagnostics->Error(list->origin, prefix + ".moregames.txt must hold " + std::to_string(2 * games) +
                                           " strings, two per MORE_GAMES_COUNT entry");
    }
  }
}

}  // namespace mkdata
