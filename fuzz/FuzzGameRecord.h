#pragma once
// A world record with a game data block (layout factors of 1, time factor 1) and the engine's math
// for the fuzz targets of the game's screens that need no renderer, and the bytes as a stream.
#include <cstddef>
#include <cstdint>

#include "Pelago/GameData.h"
#include "Tarnel3D/3DMath.h"
#include "TarnelUtils/UtilsStream_Memory.h"

namespace fuzz {

inline CWorldData* GameRecord() {
  static CGameData game{};
  static C3DMath math;
  static CWorldData* world = [] {
    CWorldData* fresh = new CWorldData();
    fresh->timeFactor = 1.0;
    fresh->gameData = &game;
    fresh->math = &math;
    for (float& factor : game.LayoutFactor) factor = 1.0f;
    return fresh;
  }();
  return world;
}

// read(stream) over a read stream of the bytes; its result.
template <typename Read>
TResult ReadFromBytes(const uint8_t* data, size_t size, Read read) {
  CUtilsStream_Memory stream(kStreamRead, data, size);
  stream.Open();
  const TResult result = read(&stream);
  stream.Close();
  return result;
}

}  // namespace fuzz
