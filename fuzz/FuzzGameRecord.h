#pragma once
// A world record with a game data block and a unit time factor, for fuzz targets that read the
// game's screens without a world around them. Made once and kept for the run.
#include "Pelago/GameData.h"
#include "Tarnel3D/3DWorldData.h"

namespace fuzz {

inline CWorldData* GameWorldRecord() {
  static CGameData game{};
  static CWorldData* world = [] {
    CWorldData* fresh = new CWorldData();
    fresh->timeFactor = 1.0;
    fresh->gameData = &game;
    return fresh;
  }();
  return world;
}

}  // namespace fuzz
