#pragma once
// game.def: what the game is made of. Its "construct" statement gives the construction file's
// numbers: data_build, toolbar_feature7, toolbar_feature8, grid_bonus and grid_games (WxH).
// Levels and panels are named, never numbered: levels=NAME,... and panels=NAME,... list the
// first levels and panels in index order; first_level names the level a new game starts.
// "hint sound=$name" and "stars sound=$name" name the sounds of a spent hint and a collected star.
// The "menu_dialog" statement gives the menu dialog's frame border and click sound ($name), the
// "menu_item @id" statements the string of each item row, in row order.
#include <cstdint>
#include <string>
#include <vector>

#include "mkdata/Statements.h"

namespace mkdata {

struct ConstructDefinition {
  Origin origin;
  int32_t dataBuild = 1;
  std::string firstLevel;             // empty: the first in order
  std::vector<std::string> levels;  // in level order
  std::vector<std::string> panels;  // in panel order
  uint8_t toolbarFeature7 = 1;
  uint8_t toolbarFeature8 = 1;
  int32_t gridBonus[2] = {512, 512};
  int32_t gridGames[2] = {512, 256};
};

// One entry of the tutorial table: the string its help page shows.
struct TutorialEntry {
  Origin origin;
  std::string string;  // the id, without its "@"
  int args = 0;        // numbers the help page passes to the text: one %d each in every language
};

// The sound a small raw file of the menus names; origin.line 0 while no statement gave it.
struct MenuSound {
  Origin origin;
  std::string sound;  // the name, without its "$"
};

struct MenuDialogDefinition {
  Origin origin;
  double border = 24.0;
  std::string sound;                 // the sound's name, without its "$"; empty: none
  std::vector<TutorialEntry> items;  // "menu_item @id" statements, in order
};

struct GameDefinition {
  ConstructDefinition construct;
  std::vector<TutorialEntry> tutorial;  // "tutorial @id [args=n]" statements, in order
  MenuSound hintSound;
  MenuSound starSound;
  MenuDialogDefinition menuDialog;
};

// Exactly one construct, one hint, one stars and one menu_dialog statement, and the tutorial and
// menu_item statements; any other statement is an error.
bool ParseGameDefinition(const SourceFile& file, GameDefinition* game, Diagnostics* diagnostics);

}  // namespace mkdata
