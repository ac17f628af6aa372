// The sliding-block rules over small layouts: how far blocks may go, where a drag drops them, the
// two-pass move, the solved test and the check every layout read from data passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "Pelago/BoardGrid.h"
#include "Pelago/SlidingBoard.h"
#include "SlidingLayouts.h"
#include "TarnelUtils/UtilsMemory.h"

namespace pelago_test {
namespace {

using namespace sliding;

constexpr float kCellWidth = 64.0f;
constexpr float kCellHeight = 32.0f;
constexpr uint32_t kPictures = 16;

// A drag released after (dx, dy) board units, as the level drops it: clamped to the free
// distance of the grabbed block, then moved by whole cells.
TResult Drag(Layout* layout, const SlidingBoard& board, int32_t c, int32_t r, float dx, float dy) {
  C3DVector2 min{0.0f, 0.0f};
  C3DVector2 max{0.0f, 0.0f};
  GetFreeDistance(board, c, r, kCellWidth, kCellHeight, &min, &max);
  dx = std::clamp(dx, min.x, max.x);
  dy = std::clamp(dy, min.y, max.y);
  int32_t nx = 0;
  int32_t ny = 0;
  if (!GetDropMove(dx, dy, kCellWidth, kCellHeight, &nx, &ny)) return RESULT_FAILED;
  return MoveBlock(board, layout->Index(c, r), nx, ny);
}

TEST(SlidingBoard, SampleStartIsSolvedByMovingBDownThenKRight) {
  Layout layout = SampleStart();
  const SlidingBoard board = layout.Board();
  ASSERT_EQ(CheckLayout(board, kPictures, true), RESULT_OK);
  EXPECT_FALSE(IsSolved(board));
  // K cannot reach the second target while B stands on it.
  EXPECT_EQ(Drag(&layout, board, 1, 1, 2.0f * kCellWidth, 0.0f), RESULT_OK);
  EXPECT_EQ(layout.At(2, 1).blockId, 2);
  EXPECT_EQ(Drag(&layout, board, 2, 1, -kCellWidth, 0.0f), RESULT_OK);

  EXPECT_EQ(Drag(&layout, board, 3, 0, 0.0f, 2.0f * kCellHeight), RESULT_OK);
  EXPECT_FALSE(IsSolved(board));
  EXPECT_EQ(Drag(&layout, board, 0, 1, 2.0f * kCellWidth, 0.0f), RESULT_OK);
  EXPECT_TRUE(IsSolved(board));
  const SlidingCell key = layout.At(3, 1);
  EXPECT_EQ(key.blockId, 2);
  EXPECT_EQ(key.originColumn, 2);
  EXPECT_EQ(key.originRow, 1);
  EXPECT_EQ(key.picture, 4);
  EXPECT_EQ(layout.At(3, 3).originRow, 2);
  EXPECT_EQ(layout.At(0, 1).picture, kEmptyCell);
  // The moved board is still a layout the level accepts from a save.
  EXPECT_EQ(CheckLayout(board, kPictures, false), RESULT_OK);
}

TEST(SlidingBoard, FreeDistanceAndFitFollowTheBlockKind) {
  struct Case {
    const char* name;
    std::function<void(Layout&)> build;
    int32_t c, r;
    C3DVector2 min, max;  // in cells
  };
  const Case cases[] = {
      // E in the sample start: two cells free to the left, B on the right, the column free below.
      {"both flags", [](Layout&) {}, 2, 0, {-2, 0}, {0, 3}},
      {"up and down only, down to the bottom edge", [](Layout&) {}, 3, 0, {0, 0}, {0, 2}},
      {"up and down only, blocked", [](Layout& l) { l.Place(9, kSingle, 3, 2, 7); }, 3, 0, {0, 0}, {0, 0}},
      // K could go down as well, but its kind moves only sideways.
      {"sideways only, room to the right", [](Layout&) {}, 0, 1, {0, 0}, {1, 0}},
      {"sideways only, room only to the left",
       [](Layout& l) { l.Place(9, kSidewaysSingle, 3, 2, 7); },
       3,
       2,
       {-3, 0},
       {0, 0}},
      {"boxed in", [](Layout& l) { l.Place(9, kSingle, 1, 0, 7).Place(10, kSingle, 2, 1, 8); }, 2, 0, {0, 0}, {0, 0}},
      {"an empty cell", [](Layout&) {}, 1, 2, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Layout layout = SampleStart();
    c.build(layout);
    const SlidingBoard board = layout.Board();
    C3DVector2 min{0.0f, 0.0f};
    C3DVector2 max{0.0f, 0.0f};
    GetFreeDistance(board, c.c, c.r, kCellWidth, kCellHeight, &min, &max);
    EXPECT_EQ(min.x, c.min.x * kCellWidth);
    EXPECT_EQ(min.y, c.min.y * kCellHeight);
    EXPECT_EQ(max.x, c.max.x * kCellWidth);
    EXPECT_EQ(max.y, c.max.y * kCellHeight);
  }
}

TEST(SlidingBoard, CanMoveBlockKeepsBlocksOnTheBoardAndOffOthers) {
  Layout layout = SampleStart();
  const SlidingBoard board = layout.Board();
  const int32_t key = layout.Index(1, 1);  // any cell of a block stands for it
  EXPECT_EQ(CanMoveBlock(board, key, 0, 0), RESULT_OK);
  EXPECT_EQ(CanMoveBlock(board, key, 1, 0), RESULT_OK);                     // onto itself and an empty cell
  EXPECT_EQ(CanMoveBlock(board, key, 2, 0), RESULT_FAILED);                 // onto B
  EXPECT_EQ(CanMoveBlock(board, key, -1, 0), RESULT_FAILED);                // off the left edge
  EXPECT_EQ(CanMoveBlock(board, key, 0, 1), RESULT_OK);                     // the rule ignores the kind's axes
  EXPECT_EQ(CanMoveBlock(board, layout.Index(0, 3), 0, 1), RESULT_FAILED);  // off the bottom
  EXPECT_EQ(CanMoveBlock(board, layout.Index(0, 3), 3, 0), RESULT_FAILED);  // half off the right
  EXPECT_EQ(CanMoveBlock(board, layout.Index(1, 2), 0, 0), RESULT_FAILED);  // an empty cell
}

TEST(SlidingBoard, AKeyPieceLeavingATargetTakesItsKeyAlong) {
  // Two targets in a row; a one-cell key piece enters the first, then moves on to the second.
  constexpr uint16_t kOtherBit = 0x0010;
  Layout layout(3, 1);
  layout.Place(0, kSingle, 0, 0, 0, kKeyPiece | kOtherBit).Target(1, 0).Target(2, 0);
  const SlidingBoard board = layout.Board();
  ASSERT_EQ(MoveBlock(board, 0, 1, 0), RESULT_OK);
  EXPECT_FALSE(IsSolved(board));
  ASSERT_EQ(MoveBlock(board, 1, 1, 0), RESULT_OK);
  EXPECT_FALSE(IsSolved(board));
  // Whole records move; the cells left behind keep the moved record's other bits.
  EXPECT_EQ(layout.At(0, 0).flags, kOtherBit);
  EXPECT_EQ(layout.At(1, 0).flags, kOtherBit);
  EXPECT_EQ(layout.At(1, 0).picture, kEmptyCell);
  EXPECT_EQ(layout.At(2, 0).flags, kKeyPiece | kOtherBit);
}

TEST(SlidingBoard, RefusedOrFailedMovesLeaveTheBoard) {
  Layout layout = SampleStart();
  const SlidingBoard board = layout.Board();
  const std::vector<SlidingCell> before = layout.cells;
  EXPECT_EQ(MoveBlock(board, layout.Index(0, 1), 2, 0), RESULT_FAILED);
  EXPECT_EQ(MoveBlock(board, layout.Index(0, 3), 0, 1), RESULT_FAILED);
  MemoryFailNthAllocation(1);
  EXPECT_EQ(MoveBlock(board, layout.Index(3, 0), 0, 2), RESULT_FAILED);
  MemoryFailNthAllocation(0);
  EXPECT_EQ(std::memcmp(before.data(), layout.cells.data(), before.size() * sizeof(SlidingCell)), 0);
}

// Layouts read from data that the moves could not keep on the board, or that no move could solve.
struct LayoutCase {
  const char* name;
  std::function<void(Layout&)> spoil;
  bool dealt;
  TResult expected;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class SlidingLayoutCheck : public testing::TestWithParam<LayoutCase> {};

TEST_P(SlidingLayoutCheck, Answers) {
  Layout layout = SampleStart();
  GetParam().spoil(layout);
  EXPECT_EQ(CheckLayout(layout.Board(), kPictures, GetParam().dealt), GetParam().expected);
}

const LayoutCase kLayoutCases[] = {
    {"the sample start", [](Layout&) {}, true, RESULT_OK},
    {"a live board needs no target",
     [](Layout& l) {
       l.At(2, 1).flags = 0;
       l.At(3, 1).flags = 0;
     },
     false, RESULT_OK},
    {"a kind beyond the table", [](Layout& l) { l.At(2, 0).kind = 4; }, true, RESULT_FAILED},
    {"a picture beyond the grid", [](Layout& l) { l.At(2, 0).picture = kPictures; }, true, RESULT_FAILED},
    {"a block without id", [](Layout& l) { l.Place(0xFFFF, kSingle, 2, 0, 0); }, true, RESULT_FAILED},
    {"a cell away from its kind's cells",
     [](Layout& l) {
       l.At(1, 0) = l.At(2, 0);
       l.At(2, 0).blockId = 9;
     },
     true, RESULT_FAILED},
    {"a block's cells with two origins", [](Layout& l) { l.At(3, 1).originRow = 1; }, true, RESULT_FAILED},
    {"a block's cells of two kinds", [](Layout& l) { l.At(1, 3).kind = kUpDown; }, true, RESULT_FAILED},
    {"a block missing a cell", [](Layout& l) { l.At(1, 3) = l.At(1, 2); }, true, RESULT_FAILED},
    {"a block reaching off the board",
     [](Layout& l) {
       l.At(3, 2) = SlidingCell{3, 2, 7, kSideways, 9, 0};
       l.At(3, 3) = SlidingCell{3, 2, 8, kSideways, 9, 0};
     },
     true, RESULT_FAILED},
    {"two blocks sharing an id", [](Layout& l) { l.Place(3, kSideways, 0, 2, 7); }, true, RESULT_FAILED},
    {"an extra cell of a block", [](Layout& l) { l.At(1, 2) = SlidingCell{0, 1, 7, kSideways, 2, 0}; }, true,
     RESULT_FAILED},
    {"an empty cell with the key bit", [](Layout& l) { l.At(1, 2).flags = kKeyPiece; }, false, RESULT_FAILED},
    {"an empty cell naming a block", [](Layout& l) { l.At(1, 2).blockId = 1; }, false, RESULT_FAILED},
    {"a dealt layout without target",
     [](Layout& l) {
       l.At(2, 1).flags = 0;
       l.At(3, 1).flags = 0;
     },
     true, RESULT_FAILED},
    {"a dealt layout without key piece", [](Layout& l) { l.Place(2, kSideways, 0, 1, 3); }, true, RESULT_FAILED},
};

INSTANTIATE_TEST_SUITE_P(Data, SlidingLayoutCheck, testing::ValuesIn(kLayoutCases));

// Layouts of random blocks, some with one field spoilt: whatever the check accepts, every move
// the rules allow keeps on the board (the sanitizer build sees any write past it) and leaves a
// layout the check accepts again.
TEST(SlidingBoard, MovesKeepEveryAcceptedLayoutAccepted) {
  std::mt19937 random(7);
  int accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    Layout layout(4, 4);
    for (uint16_t id = 0; id < 5; ++id) {
      const uint16_t kind = static_cast<uint16_t>(random() % 4);
      const int16_t c = static_cast<int16_t>(random() % 4);
      const int16_t r = static_cast<int16_t>(random() % 4);
      const BlockKind& k = layout.kindTable.kinds[kind];
      bool free = true;
      for (uint16_t i = 0; i < k.offsetCount; ++i) {
        const int32_t x = c + k.offsets[i].dx;
        const int32_t y = r + k.offsets[i].dy;
        free = free && x < 4 && y < 4 && layout.At(x, y).picture == kEmptyCell;
      }
      if (free) layout.Place(id, kind, c, r, static_cast<uint16_t>(random() % 15), random() % 3 == 0 ? kKeyPiece : 0);
    }
    if (random() % 2 == 0) {
      SlidingCell& cell = layout.cells[random() % layout.cells.size()];
      uint16_t* fields[] = {reinterpret_cast<uint16_t*>(&cell.originColumn),
                            reinterpret_cast<uint16_t*>(&cell.originRow),
                            &cell.picture,
                            &cell.kind,
                            &cell.blockId,
                            &cell.flags};
      *fields[random() % 6] = static_cast<uint16_t>(random() % 6 == 0 ? 0xFFFF : random() % 5);
    }
    const SlidingBoard board = layout.Board();
    if (CheckLayout(board, kPictures, false) != RESULT_OK) continue;
    ++accepted;
    for (int move = 0; move < 20; ++move) {
      const int32_t cell = static_cast<int32_t>(random() % 16);
      const int32_t dx = static_cast<int32_t>(random() % 7) - 3;
      const int32_t dy = static_cast<int32_t>(random() % 7) - 3;
      if (layout.cells[static_cast<size_t>(cell)].picture == kEmptyCell ||
          MoveBlock(board, cell, dx, dy) != RESULT_OK) {
        continue;
      }
      ASSERT_EQ(CheckLayout(board, kPictures, false), RESULT_OK) << "round " << round << " move " << move;
    }
  }
  // Enough of both kinds: valid layouts and spoilt ones that were refused.
  EXPECT_GT(accepted, 1000);
  EXPECT_LT(accepted, 2900);
}

TEST(SlidingBoard, LayoutCheckWithoutMemoryFails) {
  Layout layout = SampleStart();
  MemoryFailNthAllocation(1);
  EXPECT_EQ(CheckLayout(layout.Board(), kPictures, true), RESULT_OUT_OF_MEMORY);
  MemoryFailNthAllocation(0);
}

TEST(SlidingBoard, StageShapesReadFromData) {
  std::vector<BlockCellOffset> twice = {{0, 0}, {1, 0}, {0, 0}};
  std::vector<BlockCellOffset> apart = {{0, 0}, {-3, 2}, {0, 2}, {2, 0}};
  EXPECT_FALSE(IsValidBlockKind(BlockKind{twice.data(), 3, kBlockSideways}));
  EXPECT_TRUE(IsValidBlockKind(BlockKind{apart.data(), 4, kBlockSideways}));
  EXPECT_FALSE(IsValidBlockKind(BlockKind{apart.data(), 0, kBlockSideways}));

  EXPECT_TRUE(IsValidPictureGrid(1, 1));
  EXPECT_TRUE(IsValidPictureGrid(2, 0x7FFF));   // 0xFFFE pictures
  EXPECT_FALSE(IsValidPictureGrid(3, 0x5555));  // 0xFFFF would be the empty picture
  EXPECT_FALSE(IsValidPictureGrid(0, 4));
  EXPECT_FALSE(IsValidPictureGrid(0x10000, 0x10000));

  EXPECT_TRUE(IsValidBoardSize(1, kMaxSlidingSide));
  EXPECT_FALSE(IsValidBoardSize(0, 4));
  EXPECT_FALSE(IsValidBoardSize(4, kMaxSlidingSide + 1));
}

}  // namespace
}  // namespace pelago_test
