// A tile puzzle's description over arbitrary bytes, then its saved block read from the same
// bytes. A read description has a grid of at least one cell, a gap among its cells or none and
// its two elements among the level's; the shuffle of its stage ends; a loaded block holds each
// piece once with its turns and a selection on the board; the skip puts every piece home.
#include <cstdlib>

#include "FuzzGameRecord.h"
#include "Pelago/ScreenLayeredLevelJigsaw.h"
#include "TarnelUtils/UtilsRandom.h"

namespace {

bool IsElement(int32_t element, uint32_t count) { return element >= 0 && static_cast<uint32_t>(element) < count; }

bool HoldsStage(const CScreenLayeredLevelJigsaw& level) {
  const JigsawStage* stage = level.CurrentJigsawStage();
  if (stage == nullptr || stage->columns == 0 || stage->rows == 0) return false;
  if (stage->gapId != kNoGap && stage->gapId >= stage->columns * stage->rows) return false;
  return IsElement(level.m_BackgroundElement, level.m_ElementCount) && IsElement(level.m_BoardElement, level.m_ElementCount);
}

bool HoldsBoard(const CScreenLayeredLevelJigsaw& level) {
  const JigsawStage* stage = level.CurrentJigsawStage();
  const uint32_t cells = uint32_t{stage->columns} * stage->rows;
  if (level.m_pPieces == nullptr || level.m_PieceCount != cells) return false;
  if (level.m_SelectedCell != kNoSelection && level.m_SelectedCell >= cells) return false;
  static uint8_t seen[255 * 255];
  for (uint32_t i = 0; i < cells; ++i) seen[i] = 0;
  for (uint32_t i = 0; i < cells; ++i) {
    const TilePiece& piece = level.m_pPieces[i];
    if (piece.id >= cells || seen[piece.id] != 0 || piece.turns > 3) return false;
    seen[piece.id] = 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CWorldData* world = fuzz::GameRecord();
  CScreenLayeredLevelJigsaw level(world, 0);
  const TResult read = fuzz::ReadFromBytes(data, size, [&level](CUtilsStream* s) { return level.ReadReleaseData(s); });
  if (read != RESULT_OK) {
    level.Release();
    return 0;
  }
  if (!HoldsStage(level)) abort();
  // The world's generator is seeded before any level plays.
  SeedRandom(&world->random, static_cast<uint32_t>(size) + 1);
  level.ShuffleBoard(true);
  if (!HoldsBoard(level)) abort();
  if (fuzz::ReadFromBytes(data, size, [&level](CUtilsStream* s) { return level.LoadCurrentState(s, 101); }) ==
          RESULT_OK &&
      !HoldsBoard(level)) {
    abort();
  }
  level.SolveAtOnce();
  if (!level.IsSolved() || level.m_Solved == 0) abort();
  level.Release();
  return 0;
}
