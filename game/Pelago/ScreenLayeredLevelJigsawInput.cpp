// The tile puzzle's pointer input: clicks on the buttons and the board with the active tool, and
// the drags that slide pieces into the gap or turn whole rows and columns round.
#include <cmath>

#include "Pelago/Menus.h"
#include "Pelago/MiniGameCharge.h"
#include "Pelago/MiniGameLevel.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelJigsaw.h"

namespace {

// The tool button a click offers and the active look it switches to.
struct ToolOffer {
  int32_t offerButton;
  int32_t activeButton;
};
constexpr ToolOffer kToolOffers[] = {
    {kJigsawOfferSlide, kJigsawSlideActive},
    {kJigsawOfferSwap, kJigsawSwapActive},
    {kJigsawOfferTurn, kJigsawTurnActive},
    {kJigsawOfferFlip, kJigsawFlipActive},
};

// Shift drags are not held to a cell: the cells counted are bounded so that a runaway offset
// cannot keep the count going (the turn only needs the count modulo the line's length).
constexpr int32_t kMaxDragCells = 1 << 16;

// The cells a drag beyond half a cell past its start counts, on an offset made positive.
int32_t DragCells(float offset, float cellSize) {
  // The first half cell is the threshold the caller has already tested, hence the count starts at
  // 1. For cells of 100 an offset of 260 leaves 210, then 110, then 10, and gives 3. The count
  // goes up past 150, 250 and so on; exactly 150 still gives 1.
  offset -= cellSize / 2.0f;
  int32_t cells = 1;
  while (offset > cellSize && cells < kMaxDragCells) {
    offset -= cellSize;
    ++cells;
  }
  return cells;
}

}  // namespace

bool CScreenLayeredLevelJigsaw::IsSelectable(int32_t cell) const { return !jigsaw::IsGap(Board(), cell); }

// Stars and links come first, then the mini-game buttons, then the board with the active tool.
// RESULT_OK means that a star or link took the click or that a piece was moved; selecting or
// deselecting a piece returns RESULT_FAILED.
TResult CScreenLayeredLevelJigsaw::OnClick(float x, float y) {
  if (ClickStar(x, y, -1) == RESULT_OK || ClickLink(x, y) == RESULT_OK) return RESULT_OK;
  const JigsawStage* stage = CurrentJigsawStage();
  CPelagoWorld* world = PelagoWorld();
  // Clicks wait for a running animation, since a new move would overwrite its cells and restart
  // its progress.
  if (m_State == kLevelStateFinished || m_Animation != kJigsawNoAnimation || stage == nullptr ||
      m_pPieces == nullptr) {
    return RESULT_FAILED;
  }
  const int32_t button =
      world != nullptr && world->m_pMenuDialog != nullptr ? world->m_pMenuDialog->GetClickedButton() : kNoInGameButton;
  if (button == kMiniGameButtonReset) {
    ShuffleBoard(false);
    PlayMoveSound();
  } else if (button == kMiniGameButtonSolveCharged) {
    // The world cannot be null here, because without one the button stays kNoInGameButton.
    world->ShowLevelOverlay();
    PlayMoveSound();
  } else if (button == kMiniGameButtonSkipCharged) {
    SolveAtOnce();
  }
  for (const ToolOffer& offer : kToolOffers) {
    if (button != offer.offerButton) continue;
    SetTool(offer.activeButton);
    // A piece picked for a swap is dropped when the tool changes, so it does not stay selected
    // under the new tool.
    m_SelectedCell = kNoSelection;
    PlayMoveSound();
  }
  // A reset has ShuffleBoard make the pieces again, so the pointer is tested once more, and the
  // board below is fetched after that point.
  if (m_pPieces == nullptr) return RESULT_FAILED;

  const JigsawBoard board = Board();
  int32_t column, row;
  if (!CellAt(MiniGameBoardPoint(*this, x, y), &column, &row)) return RESULT_FAILED;
  const int32_t cell = column + row * board.columns;
  if (!IsSelectable(cell)) return RESULT_FAILED;
  // A second click on the selected piece lets it go.
  if (cell == m_SelectedCell) {
    m_SelectedCell = kNoSelection;
    return RESULT_FAILED;
  }
  const bool swapTool = ToolActive(kJigsawSwapActive);
  if (m_SelectedCell != kNoSelection) {
    if (!swapTool) return RESULT_FAILED;
    if ((board.flags & kJigsawSwap) == 0) {
      m_SelectedCell = static_cast<uint16_t>(cell);
      return RESULT_FAILED;
    }
    // The pieces change places at once and the animation only shows it. That is why the swap comes
    // before StartAnimation.
    jigsaw::SwapPieces(board, m_SelectedCell, cell);
    StartAnimation(kJigsawSwapAnimation, m_SelectedCell, cell);
    m_SelectedCell = kNoSelection;
  } else if (ToolActive(kJigsawSlideActive) && board.gapId != kNoGap && (board.flags & kJigsawSlide) != 0) {
    // The piece moves to the returned cell; kNoCell means it cannot reach the gap, and nothing has
    // started yet.
    const int32_t target = jigsaw::SlideToGap(board, column, row);
    if (target == kNoCell) return RESULT_FAILED;
    StartAnimation(kJigsawSlideAnimation, cell, target);
  } else if (swapTool && (board.flags & kJigsawSwap) != 0) {
    // The first click of a swap only marks the piece. The second click, on another piece, carries
    // the swap out.
    m_SelectedCell = static_cast<uint16_t>(cell);
    return RESULT_FAILED;
  } else if (ToolActive(kJigsawTurnActive) && (board.flags & kJigsawTurn) != 0) {
    jigsaw::TurnPiece(board, cell);
    StartAnimation(kJigsawTurnAnimation, cell, kNoCell);
  } else if (ToolActive(kJigsawFlipActive) && (board.flags & kJigsawFlip) != 0) {
    // A flip starts no animation, so the test below judges it at once. After a swap, slide or turn
    // that test returns early and StepAnimation makes it when the animation ends.
    jigsaw::FlipPiece(board, cell);
  } else {
    return RESULT_FAILED;
  }
  PlayMoveSound();
  TestSolvedNow();
  m_SelectedCell = kNoSelection;
  return RESULT_OK;
}

// Starts a drag by noting the pressed column and row and the pointer's place. Both being set means
// that no direction has been chosen yet.
TResult CScreenLayeredLevelJigsaw::OnMouseDown(float x, float y) {
  const JigsawBoard board = Board();
  if (m_State == kLevelStateFinished || m_Animation != kJigsawNoAnimation || board.pieces == nullptr) {
    return RESULT_FAILED;
  }
  // Marks from an earlier drag would make DrawPieces move the wrong pieces along.
  for (int32_t i = 0; i < jigsaw::CellCount(board); ++i) board.pieces[i].moveFlags = 0;
  m_DragColumn = kNoCell;
  m_DragRow = kNoCell;
  const C3DVector3 point = MiniGameBoardPoint(*this, x, y);
  int32_t column, row;
  if (CellAt(point, &column, &row) && IsSelectable(column + row * board.columns)) {
    m_DragColumn = column;
    m_DragRow = row;
    if (ToolActive(kJigsawSlideActive) && (board.flags & kJigsawSlide) != 0 && (board.flags & kJigsawShift) == 0) {
      TilePiece& pressed = board.pieces[column + row * board.columns];
      // A piece beside the gap gets its own directions and moves alone. MarkChains is asked only
      // when the pressed piece has no such direction.
      pressed.moveFlags = jigsaw::GapNeighbours(board, column, row);
      if (pressed.moveFlags == 0) jigsaw::MarkChains(board, column, row);
    }
  }
  m_DragOffset[0] = 0.0f;
  m_DragOffset[1] = 0.0f;
  m_LastPointer[0] = point.x;
  m_LastPointer[1] = point.y;
  m_LastPointer[2] = 0.0f;
  return RESULT_FAILED;
}

// Adds the pointer's way since the last event to the drag offset. The board itself stays unchanged
// until OnMouseUp.
TResult CScreenLayeredLevelJigsaw::OnMouseMove(float x, float y, C3DVector3* delta) {
  (void)delta;
  const JigsawBoard board = Board();
  if (m_State == kLevelStateFinished || m_Animation != kJigsawNoAnimation || board.pieces == nullptr) {
    return RESULT_FAILED;
  }
  const C3DVector3 point = MiniGameBoardPoint(*this, x, y);
  const float dx = point.x - m_LastPointer[0];
  const float dy = point.y - m_LastPointer[1];
  // The pointer's place is stored before the tool is checked, so moves made while nothing is
  // dragged do not pile up into a jump later.
  m_LastPointer[0] = point.x;
  m_LastPointer[1] = point.y;
  const bool horizontal = (board.flags & kJigsawHorizontal) != 0;
  const bool vertical = (board.flags & kJigsawVertical) != 0;
  const bool shift = (board.flags & kJigsawShift) != 0;
  if (!ToolActive(kJigsawSlideActive) || (board.flags & kJigsawSlide) == 0 ||
      (m_DragColumn == kNoCell && m_DragRow == kNoCell)) {
    return RESULT_FAILED;
  }
  if (m_DragColumn != kNoCell && m_DragRow != kNoCell) {
    // Until a shift drag has chosen its line, each move goes along its longer axis.
    if (std::fabs(dy) < std::fabs(dx) && horizontal) {
      // Dropping the column fixes a shift drag to the row. A first move of 6 across and 2 down
      // gives a row offset of 6, and later vertical movement is ignored.
      if (shift) m_DragColumn = kNoCell;
      m_DragOffset[0] += dx;
    } else if (vertical) {
      if (shift) m_DragRow = kNoCell;
      m_DragOffset[1] += dy;
    }
  } else if (horizontal && m_DragOffset[0] != 0.0f) {
    m_DragOffset[0] += dx;
  } else if (vertical && m_DragOffset[1] != 0.0f) {
    m_DragOffset[1] += dy;
  }
  if (!shift) {
    // A slide goes one cell at most, so with cells of 100 an offset of 130 is held at 100. A shift
    // may run on over several cells.
    m_DragOffset[0] = std::fmax(-m_CellWidth, std::fmin(m_CellWidth, m_DragOffset[0]));
    m_DragOffset[1] = std::fmax(-m_CellHeight, std::fmin(m_CellHeight, m_DragOffset[1]));
  }
  return RESULT_FAILED;
}

// Turns the dragged line by the cells counted, negative for up or left. With cells of 100 a
// vertical offset of -160 turns the column by -2. An offset of exactly half a cell or less on both
// axes returns false and leaves the board as it was.
bool CScreenLayeredLevelJigsaw::EndShiftDrag() {
  const JigsawBoard board = Board();
  const float x = m_DragOffset[0];
  const float y = m_DragOffset[1];
  if (y < -m_CellHeight / 2.0f) {
    if (m_DragColumn != kNoCell) jigsaw::TurnColumn(board, m_DragColumn, -DragCells(-y, m_CellHeight));
  } else if (y <= m_CellHeight / 2.0f) {
    if (x < -m_CellWidth / 2.0f) {
      if (m_DragRow != kNoCell) jigsaw::TurnRow(board, m_DragRow, -DragCells(-x, m_CellWidth));
    } else if (x > m_CellWidth / 2.0f) {
      if (m_DragRow != kNoCell) jigsaw::TurnRow(board, m_DragRow, DragCells(x, m_CellWidth));
    } else {
      return false;
    }
  } else if (m_DragColumn != kNoCell) {
    jigsaw::TurnColumn(board, m_DragColumn, DragCells(y, m_CellHeight));
  }
  return true;
}

// Turns a slide drag into one step of the line towards the gap. A drag past half a cell counts if
// its direction is allowed and there is a piece on the side it comes from; the horizontal axis is
// tried first.
bool CScreenLayeredLevelJigsaw::EndSlideDrag() {
  const JigsawBoard board = Board();
  const int32_t gap = jigsaw::FindGap(board);
  // Without a gap there is nothing to slide into.
  if (gap == kNoCell) return false;
  const int32_t gapColumn = gap % board.columns;
  const int32_t gapRow = gap / board.columns;
  const bool horizontal = (board.flags & kJigsawHorizontal) != 0;
  const bool vertical = (board.flags & kJigsawVertical) != 0;
  int32_t dx = 0, dy = 0;
  // Pieces moving left come from the right of the gap, so a gap in the last column rules this out.
  // The other three directions follow the same pattern.
  if (horizontal && m_DragOffset[0] < -m_CellWidth / 2.0f && gapColumn < board.columns - 1) {
    dx = -1;
  } else if (horizontal && m_DragOffset[0] > m_CellWidth / 2.0f && gapColumn > 0) {
    dx = 1;
  } else if (vertical && m_DragOffset[1] < -m_CellHeight / 2.0f && gapRow < board.rows - 1) {
    dy = -1;
  } else if (vertical && m_DragOffset[1] > m_CellHeight / 2.0f && gapRow > 0) {
    dy = 1;
  } else {
    return false;
  }
  if (m_DragColumn != kNoCell && m_DragRow != kNoCell) {
    jigsaw::SlideLineToGap(board, gap, m_DragColumn + m_DragRow * board.columns, dx, dy);
  }
  return true;
}

// Ends the drag: applies it to the board, tests the result and clears the drag's state.
TResult CScreenLayeredLevelJigsaw::OnMouseUp(float x, float y) {
  (void)x;
  (void)y;
  const JigsawBoard board = Board();
  if (m_State == kLevelStateFinished || m_Animation != kJigsawNoAnimation || board.pieces == nullptr) {
    return RESULT_FAILED;
  }
  bool moved = false;
  // This branch does not ask for the slide tool, but OnMouseMove leaves the offsets at 0 under
  // other tools, and EndShiftDrag then returns false.
  if ((board.flags & kJigsawShift) != 0) {
    moved = EndShiftDrag();
  } else if (ToolActive(kJigsawSlideActive) && (board.flags & kJigsawSlide) != 0) {
    moved = EndSlideDrag();
  }
  if (m_DragColumn != kNoCell || m_DragRow != kNoCell) PlayMoveSound();
  if (moved) {
    // Drags start no animation, so the solved test takes place right away.
    TestSolvedNow();
    m_SelectedCell = kNoSelection;
  }
  m_DragColumn = kNoCell;
  m_DragRow = kNoCell;
  // The pieces now stand in their new cells. An offset left over would be added to them once more
  // when they are drawn.
  m_DragOffset[0] = 0.0f;
  m_DragOffset[1] = 0.0f;
  m_Reserved = 0;
  m_LastPointer[0] = m_LastPointer[1] = m_LastPointer[2] = 0.0f;
  return RESULT_FAILED;
}
