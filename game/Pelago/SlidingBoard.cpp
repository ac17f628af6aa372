/*
 * Works on a flat array of cells in which every occupied cell repeats the origin, kind and id of
 * its block. CheckLayout establishes that these copies agree, and the other functions build on it.
 * GetFreeDistance probes step by step through CanMoveBlock, and MoveBlock repeats that test before
 * it rewrites the live cells through the view. IsSolved then compares the key pieces on the live
 * board with the targets of the reference layout. Nothing is kept between calls.
 */
#include "Pelago/SlidingBoard.h"

#include <algorithm>

#include "TarnelUtils/UtilsMemory.h"

namespace sliding {
namespace {

// One tally per usable id, 0 to 0xFFFE, so a block id serves directly as an index.
constexpr uint32_t kBlockIds = 0xFFFF;  // 0xFFFF itself marks an empty cell
constexpr uint32_t kMaxPictures = 0xFFFF;

size_t CellCount(const SlidingBoard& board) {
  return static_cast<size_t>(board.columns) * static_cast<size_t>(board.rows);
}

bool OnBoard(const SlidingBoard& board, int32_t column, int32_t row) {
  return column >= 0 && column < board.columns && row >= 0 && row < board.rows;
}

const SlidingCell& CellAt(const SlidingBoard& board, int32_t column, int32_t row) {
  return board.cells[static_cast<size_t>(row) * static_cast<size_t>(board.columns) + static_cast<size_t>(column)];
}

bool IsEmpty(const SlidingCell& cell) { return cell.picture == kEmptyCell; }

// How many steps of (stepX, stepY) the block can make in a row.
int32_t FreeSteps(const SlidingBoard& board, int32_t cell, int32_t stepX, int32_t stepY) {
  const SlidingCell& origin = board.cells[cell];
  int32_t steps = 0;
  // Steps are tried from 1 upwards, so room behind another block is not counted. The origin test
  // bounds the loop: from column 3 going left, d = 4 reaches column -1 and ends it.
  for (int32_t d = 1;; ++d) {
    if (!OnBoard(board, origin.originColumn + d * stepX, origin.originRow + d * stepY)) break;
    if (Failed(CanMoveBlock(board, cell, d * stepX, d * stepY))) break;
    steps = d;
  }
  return steps;
}

// The first cell of each block id seen and how many cells carry it.
struct BlockTally {
  // The offset by one lets zeroed memory mean unseen, although cell 0 is a valid first cell.
  uint32_t firstCell;  // index + 1, 0 while unseen
  uint32_t cells;
};

bool SameBlock(const SlidingCell& a, const SlidingCell& b) {
  return a.originColumn == b.originColumn && a.originRow == b.originRow && a.kind == b.kind;
}

// The target bit is allowed here, since a target may lie under an empty cell.
bool IsValidEmptyCell(const SlidingCell& cell) {
  return cell.originColumn == -1 && cell.originRow == -1 && cell.kind == kEmptyCell && cell.blockId == kEmptyCell &&
         (cell.flags & kKeyPiece) == 0;
}

// Every block's cells share origin and kind, and the block covers exactly its kind's cells.
bool BlocksAreWhole(const SlidingBoard& board, BlockTally* tallies) {
  const size_t count = CellCount(board);
  for (size_t i = 0; i < count; ++i) {
    const SlidingCell& cell = board.cells[i];
    if (IsEmpty(cell)) continue;
    BlockTally& tally = tallies[cell.blockId];
    if (tally.firstCell == 0) {
      tally.firstCell = static_cast<uint32_t>(i + 1);
    } else if (!SameBlock(cell, board.cells[tally.firstCell - 1])) {
      return false;
    }
    ++tally.cells;
  }
  for (size_t i = 0; i < count; ++i) {
    const SlidingCell& cell = board.cells[i];
    // Each block is examined once, at the first cell that carries its id.
    if (IsEmpty(cell) || tallies[cell.blockId].firstCell != i + 1) continue;
    const BlockKind& kind = board.kinds[cell.kind];
    if (tallies[cell.blockId].cells != kind.offsetCount) return false;
    // The kind's cells are distinct, so finding the block on each and the right count leaves no
    // cell of it elsewhere.
    for (uint16_t k = 0; k < kind.offsetCount; ++k) {
      const int32_t column = cell.originColumn + kind.offsets[k].dx;
      const int32_t row = cell.originRow + kind.offsets[k].dy;
      if (!OnBoard(board, column, row)) return false;
      const SlidingCell& member = CellAt(board, column, row);
      if (IsEmpty(member) || member.blockId != cell.blockId) return false;
    }
  }
  return true;
}

// Any full ordering would do, as long as equal offsets end up side by side for IsValidBlockKind.
bool OffsetBefore(const BlockCellOffset& a, const BlockCellOffset& b) {
  return a.dx != b.dx ? a.dx < b.dx : a.dy < b.dy;
}

}  // namespace

TResult CanMoveBlock(const SlidingBoard& board, int32_t cell, int32_t dx, int32_t dy) {
  const SlidingCell& moving = board.cells[cell];
  if (IsEmpty(moving) || moving.kind >= board.kindCount) return RESULT_FAILED;
  const BlockKind& kind = board.kinds[moving.kind];
  for (uint16_t k = 0; k < kind.offsetCount; ++k) {
    const int32_t column = moving.originColumn + kind.offsets[k].dx + dx;
    const int32_t row = moving.originRow + kind.offsets[k].dy + dy;
    if (!OnBoard(board, column, row)) return RESULT_FAILED;
    const SlidingCell& target = CellAt(board, column, row);
    // The block's own cells count as free because it leaves them in the same move: a block on
    // columns 2 and 3 moved right by one lands on 3 and 4, and only 4 must be empty.
    if (target.blockId != moving.blockId && !IsEmpty(target)) return RESULT_FAILED;
  }
  return RESULT_OK;
}

void GetFreeDistance(const SlidingBoard& board, int32_t column, int32_t row, float cellWidth, float cellHeight,
                     C3DVector2* min, C3DVector2* max) {
  // The caller must pass a place on the board, as the index is not tested. An empty cell leaves
  // min and max as they were.
  const int32_t cell = row * board.columns + column;
  const SlidingCell& grabbed = board.cells[cell];
  if (IsEmpty(grabbed) || grabbed.kind >= board.kindCount) return;
  // The kind's axes are applied here; CanMoveBlock and MoveBlock test only for room. With cells 50
  // wide and two free steps to the left, min->x drops by 100.
  const uint8_t flags = board.kinds[grabbed.kind].moveFlags;
  if ((flags & kBlockSideways) != 0) {
    min->x -= static_cast<float>(FreeSteps(board, cell, -1, 0)) * cellWidth;
    max->x += static_cast<float>(FreeSteps(board, cell, 1, 0)) * cellWidth;
  }
  if ((flags & kBlockUpDown) != 0) {
    min->y -= static_cast<float>(FreeSteps(board, cell, 0, -1)) * cellHeight;
    max->y += static_cast<float>(FreeSteps(board, cell, 0, 1)) * cellHeight;
  }
}

TResult MoveBlock(const SlidingBoard& board, int32_t cell, int32_t nx, int32_t ny) {
  if (Failed(CanMoveBlock(board, cell, nx, ny))) return RESULT_FAILED;
  // The cells left and the cells landed on can overlap, so the records are taken from a copy. It
  // is made before any change, which keeps the board intact when memory is short.
  SlidingCell* copy = CopyLayout(board.cells, board.columns, board.rows);
  if (copy == nullptr) return RESULT_FAILED;
  const uint16_t blockId = copy[cell].blockId;
  // All old cells are emptied in the first pass before the second writes the new ones; in a single
  // pass, emptying a cell could wipe a record that had just landed there.
  for (int pass = 0; pass < 2; ++pass) {
    for (int32_t column = 0; column < board.columns; ++column) {
      for (int32_t row = 0; row < board.rows; ++row) {
        const SlidingCell& moving = copy[row * board.columns + column];
        if (IsEmpty(moving) || moving.blockId != blockId) continue;
        if (pass == 0) {
          // The other flags, the target bit among them, stay with the place.
          SlidingCell& left = board.cells[row * board.columns + column];
          left =
              SlidingCell{-1, -1, kEmptyCell, kEmptyCell, kEmptyCell, static_cast<uint16_t>(left.flags & ~kKeyPiece)};
        } else {
          SlidingCell& landing = board.cells[(row + ny) * board.columns + column + nx];
          // The whole record lands, flags included, so target bits on the live board can shift
          // with blocks. This is why IsSolved reads them from the reference.
          landing = moving;
          landing.originColumn = static_cast<int16_t>(moving.originColumn + nx);
          landing.originRow = static_cast<int16_t>(moving.originRow + ny);
        }
      }
    }
  }
  MemoryFree(copy, __FILE__, __LINE__);
  return RESULT_OK;
}

// A reference without any target counts as solved, which is why CheckLayout demands one of a dealt
// layout.
bool IsSolved(const SlidingBoard& board) {
  const size_t count = CellCount(board);
  for (size_t i = 0; i < count; ++i) {
    if ((board.reference[i].flags & kTargetCell) != 0 && (board.cells[i].flags & kKeyPiece) == 0) return false;
  }
  return true;
}

SlidingCell* CopyLayout(const SlidingCell* layout, int32_t columns, int32_t rows) {
  const size_t count = static_cast<size_t>(columns) * static_cast<size_t>(rows);
  auto* copy = static_cast<SlidingCell*>(MemoryAlloc(count * sizeof(SlidingCell), __FILE__, __LINE__));
  if (copy == nullptr) return nullptr;
  std::copy(layout, layout + count, copy);
  return copy;
}

bool IsValidPictureGrid(uint32_t columns, uint32_t rows) {
  // The product is taken in 64 bits so that it cannot wrap. Staying below 0xFFFF keeps every
  // picture index apart from kEmptyCell: 255 x 257 = 65535 is refused.
  return columns >= 1 && rows >= 1 && static_cast<uint64_t>(columns) * rows < kMaxPictures;
}

bool IsValidBlockKind(const BlockKind& kind) {
  if (kind.offsetCount == 0) return false;
  auto* sorted =
      static_cast<BlockCellOffset*>(MemoryAlloc(kind.offsetCount * sizeof(BlockCellOffset), __FILE__, __LINE__));
  if (sorted == nullptr) return false;
  // A copy is sorted so that the kind keeps its offsets in their given order; duplicates then lie
  // next to each other.
  std::copy(kind.offsets, kind.offsets + kind.offsetCount, sorted);
  std::sort(sorted, sorted + kind.offsetCount, OffsetBefore);
  bool distinct = true;
  for (uint16_t k = 1; k < kind.offsetCount && distinct; ++k) {
    distinct = sorted[k].dx != sorted[k - 1].dx || sorted[k].dy != sorted[k - 1].dy;
  }
  MemoryFree(sorted, __FILE__, __LINE__);
  return distinct;
}

bool IsValidBoardSize(uint32_t columns, uint32_t rows) {
  return columns >= 1 && columns <= kMaxSlidingSide && rows >= 1 && rows <= kMaxSlidingSide;
}

TResult CheckLayout(const SlidingBoard& board, uint32_t pictureCount, bool dealtLayout) {
  bool hasTarget = false;
  bool hasKey = false;
  const size_t count = CellCount(board);
  for (size_t i = 0; i < count; ++i) {
    const SlidingCell& cell = board.cells[i];
    // Taken before the empty-cell branch, because a target on an empty cell counts too.
    hasTarget = hasTarget || (cell.flags & kTargetCell) != 0;
    if (IsEmpty(cell)) {
      if (!IsValidEmptyCell(cell)) return RESULT_FAILED;
      continue;
    }
    if (cell.kind >= board.kindCount || cell.picture >= pictureCount || cell.blockId == kEmptyCell) {
      return RESULT_FAILED;
    }
    hasKey = hasKey || (cell.flags & kKeyPiece) != 0;
  }
  // Without a target the first move would solve the stage.
  if (dealtLayout && !(hasTarget && hasKey)) return RESULT_FAILED;
  // The table takes 65535 x 8 = 524280 bytes, so it lives on the heap, and it must be zeroed for
  // the tallies to start as unseen.
  auto* tallies = static_cast<BlockTally*>(MemoryCalloc(kBlockIds, sizeof(BlockTally), __FILE__, __LINE__));
  if (tallies == nullptr) return RESULT_OUT_OF_MEMORY;
  const bool whole = BlocksAreWhole(board, tallies);
  MemoryFree(tallies, __FILE__, __LINE__);
  return whole ? RESULT_OK : RESULT_FAILED;
}

}  // namespace sliding
