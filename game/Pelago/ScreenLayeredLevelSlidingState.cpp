// The level's block of the current level in the profile saves: the live board, the solve and
// done bytes, the buttons and both running charges. A block read back is checked whole, the board
// by the same rules as a layout read from the description, before it replaces anything.
#include "Pelago/GameData.h"
#include "Pelago/MiniGameCharge.h"
#include "Pelago/ScreenLayeredLevelSliding.h"
#include "Pelago/StreamFields.h"
#include "Tarnel3D/3DModelValidator.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream.h"

namespace {

constexpr uint64_t kCellBytes = 12;
// The bytes after the board: two bytes, the buttons and two charges.
constexpr uint64_t kStateTailBytes = 2 + kSlidingButtonCount + 8;

bool WriteCell(CUtilsStream* stream, const SlidingCell& cell) {
  return WriteField16(stream, static_cast<uint16_t>(cell.originColumn)) &&
         WriteField16(stream, static_cast<uint16_t>(cell.originRow)) && WriteField16(stream, cell.picture) &&
         WriteField16(stream, cell.kind) && WriteField16(stream, cell.blockId) && WriteField16(stream, cell.flags);
}

}  // namespace

TResult CScreenLayeredLevelSliding::SaveCurrentState(CUtilsStream* stream) {
  const SlidingStage* stage = CurrentSlidingStage();
  const CGameData* game = GetGameData(m_pWorld);
  if (Failed(CScreenLayeredLevelBase::SaveCurrentState(stream)) || stage == nullptr || game == nullptr) {
    return RESULT_FAILED;
  }
  // A skipped stage comes back to be played, and a board saved during its exit comes back solved
  // and exits again once loaded.
  m_Done = m_Done != 0 && m_Exiting != 0 ? 1 : 0;
  const SlidingCell* cells = m_pCells != nullptr ? m_pCells : ReferenceLayout();
  const uint64_t count = uint64_t{stage->boardColumns} * stage->boardRows;
  bool written = cells != nullptr;
  for (uint64_t i = 0; written && i < count; ++i) written = WriteCell(stream, cells[i]);
  written = written && WriteField8(stream, m_SolutionShown) && WriteField8(stream, m_Done);
  for (size_t b = 0; written && b < kSlidingButtonCount; ++b) written = WriteField8(stream, m_Buttons[b]);
  written = written && WriteFieldFloat(stream, game->SolveChargeRunning) &&
            WriteFieldFloat(stream, game->SkipChargeRunning);
  return written ? RESULT_OK : RESULT_FAILED;
}

TResult CScreenLayeredLevelSliding::LoadCurrentState(CUtilsStream* stream, int32_t version) {
  const SlidingStage* stage = CurrentSlidingStage();
  CGameData* game = GetGameData(m_pWorld);
  if (stage == nullptr || game == nullptr || stage->startLayout == nullptr ||
      Failed(CScreenLayeredLevelBase::LoadCurrentState(stream, version))) {
    return RESULT_FAILED;
  }
  const uint64_t count = uint64_t{stage->boardColumns} * stage->boardRows;
  if (!CheckRecordCount(stream, 1, count * kCellBytes + kStateTailBytes, UINT32_MAX)) return RESULT_FAILED;
  auto* cells = static_cast<SlidingCell*>(MemoryAlloc(count * sizeof(SlidingCell), __FILE__, __LINE__));
  if (cells == nullptr) return RESULT_FAILED;
  bool read = true;
  for (uint64_t i = 0; read && i < count; ++i) {
    uint16_t column = 0, row = 0;
    SlidingCell& cell = cells[i];
    read = ReadField16(stream, &column) && ReadField16(stream, &row) && ReadField16(stream, &cell.picture) &&
           ReadField16(stream, &cell.kind) && ReadField16(stream, &cell.blockId) && ReadField16(stream, &cell.flags);
    cell.originColumn = static_cast<int16_t>(column);
    cell.originRow = static_cast<int16_t>(row);
  }
  uint8_t solutionShown = 0, done = 0;
  uint8_t buttons[kSlidingButtonCount] = {};
  float solveCharge = 0.0f, skipCharge = 0.0f;
  read = read && ReadField8(stream, &solutionShown) && ReadField8(stream, &done);
  for (size_t b = 0; read && b < kSlidingButtonCount; ++b) read = ReadField8(stream, &buttons[b]);
  read = read && ReadFieldFloat(stream, &solveCharge) && ReadFieldFloat(stream, &skipCharge) &&
         IsRunningCharge(solveCharge) && IsRunningCharge(skipCharge);
  const SlidingBoard board{cells,           stage->boardColumns, stage->boardRows, stage->kinds, stage->kindCount,
                           solutionShown != 0 ? stage->solutionLayout : stage->startLayout};
  const uint32_t pictures = uint32_t{stage->pictureColumns} * stage->pictureRows;
  if (!read || sliding::CheckLayout(board, pictures, false) != RESULT_OK) {
    MemoryFree(cells, __FILE__, __LINE__);
    return RESULT_FAILED;
  }

  MemoryFree(m_pCells, __FILE__, __LINE__);
  m_pCells = cells;
  m_SolutionShown = solutionShown;
  m_Done = done;
  for (size_t b = 0; b < kSlidingButtonCount; ++b) m_Buttons[b] = buttons[b];
  game->SolveChargeRunning = solveCharge;
  game->SkipChargeRunning = skipCharge;
  DropGrab();
  // A board saved during its exit exits again, without a second award; any other board plays on.
  m_Exiting = sliding::IsSolved(board) ? 1 : 0;
  if (m_Exiting != 0) m_AppearProgress = 0.0f;
  return RESULT_OK;
}
