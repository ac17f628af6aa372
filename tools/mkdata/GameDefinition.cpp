/*
 * Reads the statements of game.def one by one and files each under its part of the GameDefinition,
 * chosen by keyword. Statements may come in any order, and a bad one is reported and passed over
 * so that one run finds as many faults as it can. Single statements are guarded by counters or by
 * an origin line that is still 0, while tutorial and menu_item entries are appended in file order.
 * After the loop, the required statements that never came are reported against the file as a
 * whole.
 */
#include "mkdata/GameDefinition.h"

namespace mkdata {
namespace {

// The most numbers a help page hands its text.
constexpr int kMostTutorialArgs = 4;

// The pair's present values go in as the defaults and are replaced only when the read succeeds, so
// a failed grid_bonus stays 512 by 512.
void ReadGrid(FieldReader* fields, const std::string& key, int32_t* pair) {
  int width = 0, height = 0;
  if (fields->Pair(key, pair[0], pair[1], &width, &height)) {
    pair[0] = width;
    pair[1] = height;
  }
}

// "hint sound=$name" or "stars sound=$name", at most once each.
void ReadMenuSound(const Statement& statement, MenuSound* sound, Diagnostics* diagnostics) {
  if (sound->origin.line != 0) {
    diagnostics->Error(statement.origin, "a second " + statement.keyword + " statement");
    return;
  }
  FieldReader fields(statement, diagnostics);
  const std::string name = fields.Text("sound", "");
  fields.Finish();
  // The length test also turns away a lone "$", which would otherwise give an empty sound name.
  if (name.size() < 2 || name[0] != '$') {
    diagnostics->Error(statement.origin, "a " + statement.keyword + " statement names its sound: sound=$name");
    return;
  }
  *sound = {statement.origin, name.substr(1)};
}

// "menu_item @id": the entry appended to entries, else an error.
void AddStringEntry(const Statement& statement, std::vector<TutorialEntry>* entries, Diagnostics* diagnostics) {
  FieldReader fields(statement, diagnostics);
  fields.Finish(1);
  if (statement.words.empty() || !statement.words[0].starts_with("@")) {
    diagnostics->Error(statement.origin, "a " + statement.keyword + " names its string: " + statement.keyword + " @id");
  } else {
    entries->push_back({statement.origin, statement.words[0].substr(1)});
  }
}

void ParseMenuDialog(const Statement& statement, MenuDialogDefinition* dialog, Diagnostics* diagnostics) {
  // The items are left alone here, so menu_item statements may stand before or after the
  // menu_dialog statement.
  dialog->origin = statement.origin;
  FieldReader fields(statement, diagnostics);
  dialog->border = fields.Number("border", 24.0, 0.0, 1024.0);
  const std::string sound = fields.Text("sound", "");
  if (!sound.empty() && !sound.starts_with("$")) {
    diagnostics->Error(statement.origin, "the menu sound names a sound: sound=$name");
  } else if (!sound.empty()) {
    dialog->sound = sound.substr(1);
  }
  fields.Finish();
}

}  // namespace

bool ParseGameDefinition(const SourceFile& file, GameDefinition* game, Diagnostics* diagnostics) {
  int constructs = 0;
  int menuDialogs = 0;
  for (const Statement& statement : ParseStatements(file, diagnostics)) {
    if (statement.keyword == "tutorial") {
      FieldReader fields(statement, diagnostics);
      const int args = fields.Integer("args", 0, 0, kMostTutorialArgs);
      fields.Finish(1);
      if (statement.words.empty() || !statement.words[0].starts_with("@")) {
        diagnostics->Error(statement.origin, "a tutorial entry names its string: tutorial @id");
      } else {
        game->tutorial.push_back({statement.origin, statement.words[0].substr(1), args});
      }
      continue;
    }
    if (statement.keyword == "menu_item") {
      AddStringEntry(statement, &game->menuDialog.items, diagnostics);
      continue;
    }
    if (statement.keyword == "menu_dialog") {
      // Counting before parsing keeps the first statement's values: a second one is reported and
      // none of its fields are read.
      if (++menuDialogs > 1) {
        diagnostics->Error(statement.origin, "a second menu_dialog statement");
      } else {
        ParseMenuDialog(statement, &game->menuDialog, diagnostics);
      }
      continue;
    }
    if (statement.keyword == "hint" || statement.keyword == "stars") {
      ReadMenuSound(statement, statement.keyword == "hint" ? &game->hintSound : &game->starSound, diagnostics);
      continue;
    }
    // The other keywords have all gone on to the next statement by now, so what is left is a
    // construct or unknown.
    if (statement.keyword != "construct") {
      diagnostics->Error(statement.origin, "unknown statement " + statement.keyword);
      continue;
    }
    if (++constructs > 1) {
      diagnostics->Error(statement.origin, "a second construct statement");
      continue;
    }
    ConstructDefinition& construct = game->construct;
    construct.origin = statement.origin;
    FieldReader fields(statement, diagnostics);
    construct.dataBuild = fields.Integer("data_build", 1, 0, 2147483647);
    construct.firstLevel = fields.Text("first_level", "");
    const std::string levels = fields.Text("levels", ""), panels = fields.Text("panels", "");
    // An absent or empty list is not split, and the vector stays empty.
    if (!levels.empty()) construct.levels = SplitList(levels);
    if (!panels.empty()) construct.panels = SplitList(panels);
    construct.toolbarFeature7 = static_cast<uint8_t>(fields.Integer("toolbar_feature7", 1, 0, 1));
    construct.toolbarFeature8 = static_cast<uint8_t>(fields.Integer("toolbar_feature8", 1, 0, 1));
    ReadGrid(&fields, "grid_bonus", construct.gridBonus);
    ReadGrid(&fields, "grid_games", construct.gridGames);
    fields.Finish();
  }
  if (constructs == 0) diagnostics->Error(file.At(0), "no construct statement");
  if (game->hintSound.origin.line == 0) diagnostics->Error(file.At(0), "no hint statement");
  if (game->starSound.origin.line == 0) diagnostics->Error(file.At(0), "no stars statement");
  if (menuDialogs == 0) diagnostics->Error(file.At(0), "no menu_dialog statement");
  // The result speaks for the construct and menu_dialog counts alone. A missing hint or a bad
  // field is told only through the diagnostics, so a caller has to look there too.
  return constructs == 1 && menuDialogs == 1;
}

}  // namespace mkdata
