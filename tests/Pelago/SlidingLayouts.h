#pragma once
// Sliding-block layouts for the tests: the sample stage's block kinds, a layout built block by
// block, and the sample stage's start and solution.
#include <cstdint>
#include <vector>

#include "Pelago/SlidingBoard.h"

namespace pelago_test {

constexpr int kSideways = 0;  // {(0,0),(1,0)}
constexpr int kUpDown = 1;    // {(0,0),(0,1)}
constexpr int kSingle = 2;    // {(0,0)}, both directions
constexpr int kSidewaysSingle = 3;

// The block kinds of the sample stage, and a one-cell kind that moves only sideways.
struct Kinds {
  // A copy points into its own offsets.
  Kinds(const Kinds&) : Kinds() {}
  Kinds& operator=(const Kinds&) { return *this; }
  Kinds() {
    kinds = {BlockKind{pair.data(), 2, kBlockSideways}, BlockKind{column.data(), 2, kBlockUpDown},
             BlockKind{single.data(), 1, kBlockSideways | kBlockUpDown}, BlockKind{single.data(), 1, kBlockSideways}};
  }
  std::vector<BlockCellOffset> pair = {{0, 0}, {1, 0}};
  std::vector<BlockCellOffset> column = {{0, 0}, {0, 1}};
  std::vector<BlockCellOffset> single = {{0, 0}};
  std::vector<BlockKind> kinds;
};

// A layout and a view of it as the live board, whose reference is the layout as first built.
struct Layout {
  Layout(int32_t columnCount, int32_t rowCount)
      : columns(columnCount),
        rows(rowCount),
        cells(static_cast<size_t>(columnCount * rowCount), SlidingCell{-1, -1, kEmptyCell, kEmptyCell, kEmptyCell, 0}) {
  }

  SlidingCell& At(int32_t c, int32_t r) { return cells[static_cast<size_t>(r * columns + c)]; }
  // Places a block with its kind's cells around the origin, pictures counted up from picture.
  Layout& Place(uint16_t blockId, uint16_t kind, int16_t c, int16_t r, uint16_t picture, uint16_t flags = 0) {
    const BlockKind& k = kindTable.kinds[kind];
    for (uint16_t i = 0; i < k.offsetCount; ++i) {
      At(c + k.offsets[i].dx, r + k.offsets[i].dy) =
          SlidingCell{c, r, static_cast<uint16_t>(picture + i), kind, blockId, flags};
    }
    return *this;
  }
  Layout& Target(int32_t c, int32_t r) {
    At(c, r).flags |= kTargetCell;
    return *this;
  }
  // The view over the live cells; the reference is taken as the layout stands now.
  SlidingBoard Board() {
    reference = cells;
    return SlidingBoard{
        cells.data(),    columns, rows, kindTable.kinds.data(), static_cast<uint16_t>(kindTable.kinds.size()),
        reference.data()};
  }
  int32_t Index(int32_t c, int32_t r) const { return r * columns + c; }

  int32_t columns;
  int32_t rows;
  Kinds kindTable;
  std::vector<SlidingCell> cells;
  std::vector<SlidingCell> reference;
};

// The sample stage's start: E (2,0); B (3,0)-(3,1); key K (0,1)-(1,1); A (0,3)-(1,3); targets
// (2,1) and (3,1).
inline Layout SampleStart() {
  Layout layout(4, 4);
  layout.Place(0, kSingle, 2, 0, 0).Place(1, kUpDown, 3, 0, 1).Place(2, kSideways, 0, 1, 3, kKeyPiece);
  layout.Place(3, kSideways, 0, 3, 5).Target(2, 1).Target(3, 1);
  return layout;
}

// The sample stage's solution: the start with B at (3,2)-(3,3) and K at (1,1)-(2,1).
inline Layout SampleSolution() {
  Layout layout(4, 4);
  layout.Place(0, kSingle, 2, 0, 0).Place(1, kUpDown, 3, 2, 1).Place(2, kSideways, 1, 1, 3, kKeyPiece);
  layout.Place(3, kSideways, 0, 3, 5).Target(2, 1).Target(3, 1);
  return layout;
}

}  // namespace pelago_test
