#pragma once
// game.def: what the game is made of. Its "construct" statement gives the construction file's
// numbers: data_build, toolbar_feature7, toolbar_feature8, grid_bonus and grid_games (WxH).
// Levels and panels are named, never numbered; first_level names the level a new game starts.
// "hint sound=$name" and "stars sound=$name" name the sounds of a spent hint and a collected star.
#include <cstdint>
#include <string>
#include <vector>

#include "mkdata/Statements.h"

namespace mkdata {

struct ConstructDefinition {
  Origin origin;
  int32_t dataBuild = 1;
  std::string firstLevel;             // empty: the first in order
  std::vector<int32_t> levelTypes;    // in level order
  std::vector<int32_t> panelTypes;    // in panel order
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

struct GameDefinition {
  ConstructDefinition construct;
  std::vector<TutorialEntry> tutorial;  // "tutorial @id [args=n]" statements, in order
  MenuSound hintSound;
  MenuSound starSound;
};

// Exactly one construct statement, one hint and one stars statement, and the tutorial
// statements; any other statement is an error.
bool ParseGameDefinition(const SourceFile& file, GameDefinition* game, Diagnostics* diagnostics);

}  // namespace mkdata
