// The tile-puzzle rules over small boards: the shuffle of every kind of stage, seeded, checked
// against a solver that has only the player's moves, and the line moves the drags end in.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "JigsawSolver.h"
#include "Pelago/JigsawBoard.h"
#include "TarnelUtils/UtilsRandom.h"

namespace pelago_test {
namespace {

struct Board {
  Board(int32_t columns, int32_t rows, uint16_t gapId, uint16_t flags)
      : pieces(static_cast<size_t>(columns * rows)), view{pieces.data(), columns, rows, gapId, flags} {
    jigsaw::PutPiecesHome(view);
  }
  std::vector<uint16_t> Ids() const {
    std::vector<uint16_t> ids;
    for (const TilePiece& piece : pieces) ids.push_back(piece.id);
    return ids;
  }
  std::vector<TilePiece> pieces;
  JigsawBoard view;
};

TEST(JigsawShuffle, EveryStageEndsShuffledIntoABoardThePlayerCanSolveOrStaysInOrder) {
  const struct {
    const char* name;
    int32_t columns, rows;
    uint16_t gapId, flags;
    uint32_t moves;
    ShuffleOutcome outcome;
  } stages[] = {
      {"the sample", 3, 3, 8, 0x27, 24, ShuffleOutcome::kShuffled},
      {"slide only", 3, 3, 8, 0x07, 24, ShuffleOutcome::kShuffled},
      {"swap only with a gap", 3, 3, 4, 0x10, 5, ShuffleOutcome::kShuffled},
      {"shift", 3, 3, kNoGap, 0x0F, 6, ShuffleOutcome::kShuffled},
      {"turn only", 3, 3, kNoGap, 0x20, 5, ShuffleOutcome::kShuffled},
      {"flip only", 2, 2, kNoGap, 0x40, 3, ShuffleOutcome::kShuffled},
      {"a 1 x 2 slide board with 2 moves", 2, 1, 1, 0x03, 2, ShuffleOutcome::kAlwaysSolved},
      {"only flag 2 without a gap", 3, 3, kNoGap, 0x02, 24, ShuffleOutcome::kNotShuffled},
      {"0 moves", 3, 3, 8, 0x27, 0, ShuffleOutcome::kNotShuffled},
      {"a swap on a one-cell board", 1, 1, kNoGap, 0x10, 4, ShuffleOutcome::kNotShuffled},
  };
  for (const auto& stage : stages) {
    SCOPED_TRACE(stage.name);
    const JigsawSolver solver(stage.columns, stage.rows, stage.gapId, stage.flags);
    for (uint32_t seed = 1; seed <= 20; ++seed) {
      Board board(stage.columns, stage.rows, stage.gapId, stage.flags);
      RandomState random{};
      SeedRandom(&random, seed);
      ASSERT_EQ(jigsaw::Shuffle(board.view, stage.moves, &random), stage.outcome) << seed;
      std::vector<uint16_t> ids = board.Ids();
      std::sort(ids.begin(), ids.end());
      for (size_t i = 0; i < ids.size(); ++i) ASSERT_EQ(ids[i], i) << seed;
      EXPECT_EQ(jigsaw::IsSolved(board.view), stage.outcome != ShuffleOutcome::kShuffled) << seed;
      // Only a slide moves the gap: the player could never pick it to put it back.
      if ((stage.flags & kJigsawSlide) == 0 && stage.gapId != kNoGap) {
        EXPECT_TRUE(jigsaw::IsGap(board.view, stage.gapId));
      }

      std::vector<SolverMove> plan;
      ASSERT_TRUE(solver.Solve(board.pieces.data(), &plan)) << seed;
      for (const SolverMove& move : plan) ApplySolverMove(board.view, move);
      EXPECT_TRUE(jigsaw::IsSolved(board.view)) << seed;
    }
  }
}

TEST(JigsawLines, TurnsTakeAnyAmountRoundTheLine) {
  const struct {
    int32_t amount;
    std::vector<uint16_t> column0;  // ids of rows 0 to 2 of column 0 on a 4 x 3 board
  } rows[] = {
      {1, {8, 0, 4}},
      {3, {0, 4, 8}},  // the shuffle's largest column amount on 4 columns leaves 3 rows as they were
      {-1, {4, 8, 0}},
      {-4, {4, 8, 0}},  // a drag upward by more cells than the column has
      {-6, {0, 4, 8}},
  };
  for (const auto& row : rows) {
    Board board(4, 3, kNoGap, 0x0F);
    jigsaw::TurnColumn(board.view, 0, row.amount);
    const std::vector<uint16_t> ids = board.Ids();
    EXPECT_EQ((std::vector<uint16_t>{ids[0], ids[4], ids[8]}), row.column0) << row.amount;
    EXPECT_EQ(ids[1], 1);
  }
  Board board(4, 3, kNoGap, 0x0F);
  jigsaw::TurnRow(board.view, 1, -5);
  EXPECT_EQ(board.Ids(), (std::vector<uint16_t>{0, 1, 2, 3, 5, 6, 7, 4, 8, 9, 10, 11}));
}

TEST(JigsawLines, ALineSlideMovesThePiecesBetweenTheGapAndThePressedCell) {
  const struct {
    const char* name;
    int32_t gap, pressed, dx, dy;
    bool moves;
    std::vector<uint16_t> ids;
  } rows[] = {
      {"two pieces left", 0, 2, -1, 0, true, {1, 2, 0, 3, 4, 5, 6, 7, 8}},
      {"two pieces up", 0, 6, 0, -1, true, {3, 1, 2, 6, 4, 5, 0, 7, 8}},
      {"another row", 0, 5, -1, 0, false, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"the wrong side", 4, 3, -1, 0, false, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const auto& row : rows) {
    Board board(3, 3, static_cast<uint16_t>(row.gap), 0x07);
    EXPECT_EQ(jigsaw::SlideLineToGap(board.view, row.gap, row.pressed, row.dx, row.dy), row.moves) << row.name;
    EXPECT_EQ(board.Ids(), row.ids) << row.name;
  }
}

TEST(JigsawLines, APressAwayFromTheGapMarksTheRunsThatLeadToIt) {
  // Gap in the centre; a press on the right end of the middle row drags its left neighbour too.
  Board board(4, 3, 5, 0x07);
  jigsaw::MarkChains(board.view, 3, 1);
  std::vector<uint8_t> flags;
  for (const TilePiece& piece : board.pieces) flags.push_back(piece.moveFlags);
  EXPECT_EQ(flags, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, kMoveLeft, kMoveLeft, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace pelago_test
