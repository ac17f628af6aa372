// The tile puzzle's block of the profile save: its pieces, the solved byte, the selection, the
// button bytes (which also keep the tools) and the running charges. A block read back is checked
// whole before it changes the board.
#include "Pelago/GameData.h"
#include "Pelago/MiniGameCharge.h"
#include "Pelago/Scratch.h"
#include "Pelago/ScreenLayeredLevelJigsaw.h"
#include "Pelago/StreamFields.h"
#include "TarnelUtils/UtilsStream.h"

namespace {

bool WritePiece(CUtilsStream* stream, const TilePiece& piece) {
  return WriteField16(stream, piece.id) && WriteField8(stream, piece.flipped) && WriteField8(stream, piece.turns) &&
         WriteField8(stream, piece.moveFlags) && WriteField8(stream, piece.reserved);
}

bool ReadPiece(CUtilsStream* stream, TilePiece* piece) {
  return ReadField16(stream, &piece->id) && ReadField8(stream, &piece->flipped) && ReadField8(stream, &piece->turns) &&
         ReadField8(stream, &piece->moveFlags) && ReadField8(stream, &piece->reserved);
}

// Every id selects a mesh group when drawn: each of 0 to count - 1 exactly once, and quarter
// turns as the moves make them.
bool IsPlayableBoard(Scratch<TilePiece>& pieces, uint32_t count) {
  Scratch<uint8_t> seen(count);
  if (!seen.IsMade()) return false;
  for (uint32_t i = 0; i < count; ++i) seen[i] = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const TilePiece& piece = pieces[i];
    if (piece.id >= count || seen[piece.id] != 0 || piece.turns > 3) return false;
    seen[piece.id] = 1;
  }
  return true;
}

}  // namespace

TResult CScreenLayeredLevelJigsaw::SaveCurrentState(CUtilsStream* stream) {
  if (Failed(CScreenLayeredLevelBase::SaveCurrentState(stream))) return RESULT_FAILED;
  const JigsawStage* stage = CurrentJigsawStage();
  const CGameData* game = GetGameData(m_pWorld);
  if (stage == nullptr || game == nullptr) return RESULT_FAILED;
  const uint32_t count = uint32_t{stage->columns} * stage->rows;
  // Before the stage is entered its board is the one in order.
  const bool ownBoard = m_pPieces != nullptr && m_PieceCount == count;
  bool written = true;
  for (uint32_t i = 0; written && i < count; ++i) {
    written = WritePiece(stream, ownBoard ? m_pPieces[i] : TilePiece{static_cast<uint16_t>(i), 0, 0, 0, 0});
  }
  written = written && WriteField8(stream, m_Solved) && WriteField16(stream, m_SelectedCell);
  for (int32_t i = 0; written && i < kJigsawButtonCount; ++i) written = WriteField8(stream, m_Buttons[i]);
  written = written && WriteFieldFloat(stream, game->SolveChargeRunning) &&
            WriteFieldFloat(stream, game->SkipChargeRunning);
  return written ? RESULT_OK : RESULT_FAILED;
}

TResult CScreenLayeredLevelJigsaw::LoadCurrentState(CUtilsStream* stream, int32_t version) {
  if (Failed(CScreenLayeredLevelBase::LoadCurrentState(stream, version))) return RESULT_FAILED;
  const JigsawStage* stage = CurrentJigsawStage();
  CGameData* game = GetGameData(m_pWorld);
  if (stage == nullptr || game == nullptr) return RESULT_FAILED;
  const uint32_t count = uint32_t{stage->columns} * stage->rows;
  Scratch<TilePiece> pieces(count);
  if (!pieces.IsMade()) return RESULT_FAILED;
  for (uint32_t i = 0; i < count; ++i) {
    if (!ReadPiece(stream, &pieces[i])) return RESULT_FAILED;
  }
  uint8_t solved;
  uint16_t selected;
  uint8_t buttons[kJigsawButtonCount];
  float solveCharge, skipCharge;
  if (!ReadField8(stream, &solved) || !ReadField16(stream, &selected)) return RESULT_FAILED;
  for (uint8_t& button : buttons) {
    if (!ReadField8(stream, &button)) return RESULT_FAILED;
  }
  if (!ReadFieldFloat(stream, &solveCharge) || !ReadFieldFloat(stream, &skipCharge) ||
      !IsRunningCharge(solveCharge) || !IsRunningCharge(skipCharge)) {
    return RESULT_FAILED;
  }
  if (!IsPlayableBoard(pieces, count) || (selected != kNoSelection && selected >= count)) return RESULT_FAILED;
  FreePieces();
  m_pPieces = pieces.Take();
  m_PieceCount = count;
  m_Solved = solved;
  m_SelectedCell = selected;
  for (int32_t i = 0; i < kJigsawButtonCount; ++i) m_Buttons[i] = buttons[i];
  game->SolveChargeRunning = solveCharge;
  game->SkipChargeRunning = skipCharge;
  return RESULT_OK;
}
