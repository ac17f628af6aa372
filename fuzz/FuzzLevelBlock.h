#pragma once
// The course every mini-game level's target runs: the description, the stage entered, the saved
// block of the current level from the bytes after the description, then some play.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "FuzzGameRecord.h"
#include "Pelago/GameData.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "TarnelUtils/UtilsRandom.h"
#include "TarnelUtils/UtilsStream_Memory.h"

namespace fuzz {

inline bool IsElement(int32_t element, uint32_t count) {
  return element >= 0 && static_cast<uint32_t>(element) < count;
}

// Both running charges of the mini-game buttons are finite frames of 0 or more, so the charge rule
// counts them down to their buttons.
inline bool ChargesRun(const CWorldData* world) {
  const CGameData* game = GetGameData(world);
  for (float charge : {game->SolveChargeRunning, game->SkipChargeRunning}) {
    if (!std::isfinite(charge) || charge < 0.0f) return false;
  }
  return true;
}

// A new level's description read from the bytes, then, when it is taken, the stage entered and
// the current level's block read from what follows in the same stream, then play(level).
// holds(level) must be true after the description, after the block (taken or refused) and after
// the play; the level is released at the end. The fuzz entry's answer, 0.
template <typename Level, typename Holds, typename Play>
int ReadLevelAndBlock(const uint8_t* data, size_t size, Holds holds, Play play) {
  Level level(GameRecord(), 0);
  CUtilsStream_Memory stream(kStreamRead, data, size);
  stream.Open();
  if (level.ReadReleaseData(&stream) == RESULT_OK) {
    if (!holds(level)) abort();
    // The world's generator is seeded before any level plays.
    SeedRandom(&level.m_pWorld->random, static_cast<uint32_t>(size) + 1);
    level.EnterStage(kLevelStatePlaying);
    if (!holds(level)) abort();
    level.LoadCurrentState(&stream, 101);
    if (!holds(level)) abort();
    play(level);
    if (!holds(level)) abort();
  }
  stream.Close();
  level.Release();
  return 0;
}

}  // namespace fuzz
