// The match-3 block of the current level's save: the board, the animation, the counter, the
// buttons and the two running charges. A block read back is checked whole against the current
// stage before anything of the level changes.
#include <cmath>

#include "Pelago/GameData.h"
#include "Pelago/MiniGameCharge.h"
#include "Pelago/ScreenLayeredLevelMatch3.h"
#include "Pelago/StreamFields.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream.h"

namespace {

// Writes and reads the block as the base class's part, then the cells row by row, then the fields
// of SavedPlay. No cell count is stored: both directions take it from the current stage, so that
// stage must already be the right one when loading begins. Loading gathers everything in a
// separate cell array and a SavedPlay, and hands them to the level only after the checks pass. Any
// change to the order or width of a field has to be made on both the writing and the reading side.
constexpr uint32_t kCellSpareBytes = 3;

// Fields go out one at a time, so the layout does not depend on padding in the struct. A cell
// takes 4 + 2 + 2 + 4 + 1 + 3 = 16 bytes.
bool WriteCell(CUtilsStream* stream, const Match3Cell& cell) {
  return WriteFieldFloat(stream, cell.fallOffset) && WriteField16(stream, cell.kind) &&
         WriteField16(stream, cell.spare) && WriteFieldInt(stream, cell.state) && WriteField8(stream, cell.hintMark) &&
         stream->Write(cell.spareBytes, 1, kCellSpareBytes);
}

// Mirrors WriteCell field for field. A short read stops the chain and leaves the cell half filled,
// so the caller must discard it.
bool ReadCell(CUtilsStream* stream, Match3Cell* cell) {
  return ReadFieldFloat(stream, &cell->fallOffset) && ReadField16(stream, &cell->kind) &&
         ReadField16(stream, &cell->spare) && ReadFieldInt(stream, &cell->state) && ReadField8(stream, &cell->hintMark) &&
         stream->Read(cell->spareBytes, 1, kCellSpareBytes);
}

// With firstKind 4 and kindCount 5, kinds 4 to 8 pass and 9 is refused. The stage reader has
// already made sure that this range has pictures.
bool IsCellSound(const Match3Cell& cell, const Match3StageRecord& stage) {
  return cell.kind >= stage.firstKind && cell.kind < stage.firstKind + stage.kindCount && cell.state >= kCellMoving &&
         cell.state <= kCellMarked && std::isfinite(cell.fallOffset);
}

// What the block holds after the cells.
struct SavedPlay {
  // The meaning of animA and animB follows animState: a column and a row for a slide-back, two
  // cell indexes for a swap or a refused swap.
  int32_t animState, animA, animB;
  float snapOffset;
  int32_t progress;
  uint8_t solved, refillPending;
  uint16_t selected;
  uint8_t buttons[kMatch3ButtonCount];
  float solveCharge, skipCharge;
};

// The order must match the writes after the cell loop in SaveCurrentState.
bool ReadPlay(CUtilsStream* stream, SavedPlay* play) {
  return ReadFieldInt(stream, &play->animState) && ReadFieldInt(stream, &play->animA) &&
         ReadFieldInt(stream, &play->animB) && ReadFieldFloat(stream, &play->snapOffset) &&
         ReadFieldInt(stream, &play->progress) && ReadField8(stream, &play->solved) &&
         ReadField8(stream, &play->refillPending) && ReadField16(stream, &play->selected) &&
         stream->Read(play->buttons, 1, kMatch3ButtonCount) &&
         ReadFieldFloat(stream, &play->solveCharge) && ReadFieldFloat(stream, &play->skipCharge);
}

bool IsLineOrNone(int32_t line, int32_t count) { return line == kMatch3NoLine || (line >= 0 && line < count); }
bool IsCellIndex(int32_t index, int32_t count) { return index >= 0 && index < count; }

bool IsPlaySound(const SavedPlay& play, const Match3StageRecord& stage) {
  const int32_t cells = stage.boardColumns * stage.boardRows;
  // StepAnimation uses the state as an index into its speed table, so a value outside the range
  // must not get through.
  if (play.animState < kMatch3Idle || play.animState > kMatch3Vanishing || !std::isfinite(play.snapOffset)) return false;
  // The pair is checked only in the states that use it. FillBoard leaves both at -1 while the
  // board falls, and a check in every state would refuse such a save.
  if (play.animState == kMatch3SlideBack &&
      (!IsLineOrNone(play.animA, stage.boardColumns) || !IsLineOrNone(play.animB, stage.boardRows))) {
    return false;
  }
  if ((play.animState == kMatch3Swap || play.animState == kMatch3SwapBack) &&
      (!IsCellIndex(play.animA, cells) || !IsCellIndex(play.animB, cells))) {
    return false;
  }
  // The selection is later used as a cell index by OnClick, so it has to lie on this board or be
  // kMatch3NoCell.
  if (play.selected != kMatch3NoCell && play.selected >= cells) return false;
  const bool shiftButtons = play.buttons[kMatch3ButtonShiftActive] != 0 || play.buttons[kMatch3ButtonToShift] != 0;
  const bool swapButtons = play.buttons[kMatch3ButtonSwapActive] != 0 || play.buttons[kMatch3ButtonToSwap] != 0;
  if ((shiftButtons && (stage.moveFlags & kMoveShift) == 0) || (swapButtons && (stage.moveFlags & kMoveSwap) == 0)) {
    return false;
  }
  return IsRunningCharge(play.solveCharge) && IsRunningCharge(play.skipCharge);
}

}  // namespace

// Fails without a stage or a board. A failure further on leaves the stream with part of the block
// written, as the chain just stops at the first write that fails.
TResult CScreenLayeredLevelMatch3::SaveCurrentState(CUtilsStream* stream) {
  const Match3StageRecord* stage = CurrentMatch3Stage();
  if (stage == nullptr || m_pCells == nullptr || Failed(CScreenLayeredLevelBase::SaveCurrentState(stream))) {
    return RESULT_FAILED;
  }
  const int32_t cells = stage->boardColumns * stage->boardRows;
  bool written = true;
  for (int32_t i = 0; written && i < cells; ++i) written = WriteCell(stream, m_pCells[i]);
  const CGameData* game = GetGameData(m_pWorld);
  written = written && WriteFieldInt(stream, m_AnimState) && WriteFieldInt(stream, m_AnimA) &&
            WriteFieldInt(stream, m_AnimB) && WriteFieldFloat(stream, m_SnapOffset) &&
            WriteFieldInt(stream, m_Progress) && WriteField8(stream, m_Solved) && WriteField8(stream, m_RefillPending) &&
            WriteField16(stream, m_Selected) &&
            stream->Write(m_Buttons, 1, kMatch3ButtonCount) &&
            WriteFieldFloat(stream, game->SolveChargeRunning) && WriteFieldFloat(stream, game->SkipChargeRunning);
  return written ? RESULT_OK : RESULT_FAILED;
}

// The version goes to the base class alone; the match-3 part has a single layout.
TResult CScreenLayeredLevelMatch3::LoadCurrentState(CUtilsStream* stream, int32_t version) {
  const Match3StageRecord* stage = CurrentMatch3Stage();
  if (stage == nullptr || Failed(CScreenLayeredLevelBase::LoadCurrentState(stream, version))) return RESULT_FAILED;
  const int32_t count = stage->boardColumns * stage->boardRows;
  auto* cells = static_cast<Match3Cell*>(MemoryCalloc(static_cast<size_t>(count), sizeof(Match3Cell), __FILE__, __LINE__));
  if (cells == nullptr) return RESULT_FAILED;
  bool sound = true;
  // Each cell is checked as soon as it is read, and the first bad one ends the loop.
  for (int32_t i = 0; sound && i < count; ++i) sound = ReadCell(stream, &cells[i]) && IsCellSound(cells[i], *stage);
  SavedPlay play{};
  if (!sound || !ReadPlay(stream, &play) || !IsPlaySound(play, *stage)) {
    // The new array still belongs to this function here, so it is freed and the old board stays in
    // place.
    MemoryFree(cells, __FILE__, __LINE__);
    return RESULT_FAILED;
  }
  // From here nothing can fail. The level takes over the new array, so the old one is released
  // first.
  FreeCells();
  m_pCells = cells;
  m_AnimState = play.animState;
  m_AnimA = play.animA;
  m_AnimB = play.animB;
  m_SnapOffset = play.snapOffset;
  m_Progress = play.progress;
  m_Solved = play.solved;
  // A refill that was pending when saved is dealt by the first Update after the load.
  m_RefillPending = play.refillPending;
  m_Selected = play.selected;
  for (int32_t id = 0; id < kMatch3ButtonCount; ++id) m_Buttons[id] = play.buttons[id];
  CGameData* game = GetGameData(m_pWorld);
  game->SolveChargeRunning = play.solveCharge;
  game->SkipChargeRunning = play.skipCharge;
  // The points in flight belonged to the game before the load.
  DeleteScoreItems();
  return RESULT_OK;
}
