// A sliding-block level's description over arbitrary bytes, the stage entered, then its saved
// block read from the bytes that follow, then every block pushed one cell each way where it fits.
// A read stage has its frame and board among the elements and start and solution layouts that
// pass the layout check as dealt layouts; the live board, dealt, loaded or moved, passes it as a
// played one against the layout whose targets count, and the running charges are finite frames
// of 0 or more. The free distance of every cell stays within the board.

#include "FuzzLevelBlock.h"
#include "Pelago/ScreenLayeredLevelSliding.h"

namespace {

SlidingBoard BoardOf(const SlidingStage& stage, SlidingCell* cells, const SlidingCell* reference) {
  return SlidingBoard{cells, stage.boardColumns, stage.boardRows, stage.kinds, stage.kindCount, reference};
}

bool Holds(const CScreenLayeredLevelSliding& level) {
  const SlidingStage* stage = level.CurrentSlidingStage();
  if (stage == nullptr || !fuzz::IsElement(level.m_FrameElement, level.m_ElementCount) ||
      !fuzz::IsElement(level.m_BoardElement, level.m_ElementCount)) {
    return false;
  }
  const uint32_t pictures = uint32_t{stage->pictureColumns} * stage->pictureRows;
  for (SlidingCell* layout : {stage->startLayout, stage->solutionLayout}) {
    if (layout == nullptr || sliding::CheckLayout(BoardOf(*stage, layout, layout), pictures, true) != RESULT_OK) {
      return false;
    }
  }
  if (level.m_pCells != nullptr &&
      sliding::CheckLayout(BoardOf(*stage, level.m_pCells, level.ReferenceLayout()), pictures, false) != RESULT_OK) {
    return false;
  }
  return fuzz::ChargesRun(level.m_pWorld);
}

// Each block pushed one cell each way where the rules let it go, and the free distance of every
// cell: never beyond the board's extent.
void PushEveryBlock(CScreenLayeredLevelSliding& level) {
  const SlidingStage* stage = level.CurrentSlidingStage();
  if (stage == nullptr || level.m_pCells == nullptr) return;
  const SlidingBoard board = BoardOf(*stage, level.m_pCells, level.ReferenceLayout());
  const float width = static_cast<float>(board.columns);
  const float height = static_cast<float>(board.rows);
  static constexpr int32_t kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (int32_t cell = 0; cell < board.columns * board.rows; ++cell) {
    C3DVector2 min{0.0f, 0.0f}, max{0.0f, 0.0f};
    sliding::GetFreeDistance(board, cell % board.columns, cell / board.columns, 1.0f, 1.0f, &min, &max);
    if (!(min.x <= 0.0f && min.x >= -width && max.x >= 0.0f && max.x <= width && min.y <= 0.0f &&
          min.y >= -height && max.y >= 0.0f && max.y <= height)) {
      abort();
    }
    for (const auto& step : kSteps) {
      if (level.CanMoveBlock(cell, step[0], step[1]) == RESULT_OK) sliding::MoveBlock(board, cell, step[0], step[1]);
    }
  }
  level.IsSolved();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::ReadLevelAndBlock<CScreenLayeredLevelSliding>(data, size, Holds, PushEveryBlock);
}
