#pragma once
// The rules of the sliding-block board, as plain functions over a view of the board, so that the
// level and its tests share them: how far a block may move, the move itself, the solved test and
// the one check of a layout that every layout read from data passes. Cells are indexed
// row x columns + column, row 0 at the top.
#include <cstdint>

#include "Tarnel3D/3DTypes.h"
#include "TarnelUtils/UtilsResult.h"

// One cell of a layout (the same record in the description, the live board and the saved state).
struct SlidingCell {
  int16_t originColumn;  // origin of the cell's block
  int16_t originRow;
  uint16_t picture;  // kEmptyCell: no block here
  uint16_t kind;
  uint16_t blockId;
  uint16_t flags;
};

constexpr uint16_t kEmptyCell = 0xFFFF;
constexpr uint16_t kKeyPiece = 0x8000;
constexpr uint16_t kTargetCell = 0x4000;  // counts in the start and solution layouts only

struct BlockCellOffset {
  int16_t dx;
  int16_t dy;
};

// Movement flags of a block kind.
constexpr uint8_t kBlockSideways = 1;
constexpr uint8_t kBlockUpDown = 2;

struct BlockKind {
  BlockCellOffset* offsets;  // owned by the stage
  uint16_t offsetCount;
  uint8_t moveFlags;
};

// Largest board side: origins are signed 16-bit.
constexpr int32_t kMaxSlidingSide = 32767;

// The live board, the stage's block kinds and the layout whose targets count.
struct SlidingBoard {
  SlidingCell* cells;  // columns x rows records
  int32_t columns;
  int32_t rows;
  const BlockKind* kinds;
  uint16_t kindCount;
  const SlidingCell* reference;
};

namespace sliding {

// RESULT_OK when the block of the cell fits displaced by (dx, dy) cells: every cell of it on the
// board, on the block itself or on an empty cell.
TResult CanMoveBlock(const SlidingBoard& board, int32_t cell, int32_t dx, int32_t dy);
// Adds to min and max how far the block of the cell can move left and up (0 or negative) and
// right and down (0 or positive), in board units, along the axes its kind allows.
void GetFreeDistance(const SlidingBoard& board, int32_t column, int32_t row, float cellWidth, float cellHeight,
                     C3DVector2* min, C3DVector2* max);
// Moves the block of the cell by (nx, ny) cells, whole records; the cells it leaves lose their
// key bit. RESULT_FAILED, the board unchanged, when the block does not fit there or no memory is
// left for the move.
TResult MoveBlock(const SlidingBoard& board, int32_t cell, int32_t nx, int32_t ny);
// Every target cell of the reference layout holds a key piece.
bool IsSolved(const SlidingBoard& board);

// A new copy of a layout (owned by the caller, MemoryFree), or null when memory is short.
SlidingCell* CopyLayout(const SlidingCell* layout, int32_t columns, int32_t rows);

// What a stage read from data must hold before its layouts are read. A kind needs a cell and no
// offset twice (false also when memory is short for the test).
bool IsValidPictureGrid(uint32_t columns, uint32_t rows);
bool IsValidBlockKind(const BlockKind& kind);
bool IsValidBoardSize(uint32_t columns, uint32_t rows);
// RESULT_OK when the view's cells, over kinds that passed IsValidBlockKind, form a layout the
// moves keep on the board: every block whole, of a known kind and picture, at its kind's cells
// around its origin; every empty cell wholly empty (0xFFFF origin, kind and block id) and without
// the key bit. A dealt layout (start or solution) must also hold a target cell and a key piece.
// RESULT_FAILED otherwise, RESULT_OUT_OF_MEMORY when the check cannot run.
TResult CheckLayout(const SlidingBoard& board, uint32_t pictureCount, bool dealtLayout);

}  // namespace sliding
