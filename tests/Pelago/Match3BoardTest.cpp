// The match-3 board rules, run over boards the tests write or deal: deals without lines, the
// possible-move count against an oracle that plays every allowed move, shifts, falls and refills.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "Pelago/Match3Board.h"
#include "support/FakeClock.h"

namespace pelago_test {
namespace {

using namespace match3;

// Expected fall offsets are row distances times this height, so a gem that has two rows to fall
// starts with an offset of 20.
constexpr float kCellHeight = 10.0f;

// One cell of a written board: 'A'.. a resting gem of kind 0.., 'a'.. a marked one, '0'..'9' a
// moving one; any other character a zero record.
Match3Cell ParseCell(char code) {
  // The letter's distance from the start of its range is the kind: 'A' gives 0 and 'D' gives 3.
  // Row() turns the cells back into the same letters, so a test can compare whole rows as text.
  if (code >= 'A' && code <= 'Z') return Match3Cell{0.0f, static_cast<uint16_t>(code - 'A'), 0, kCellAtRest, 0, {}};
  if (code >= 'a' && code <= 'z') return Match3Cell{0.0f, static_cast<uint16_t>(code - 'a'), 0, kCellMarked, 0, {}};
  if (code >= '0' && code <= '9') return Match3Cell{0.0f, static_cast<uint16_t>(code - '0'), 0, kCellMoving, 0, {}};
  return Match3Cell{};
}

// A board, dealt or written one character per cell, and the generator its view points at.
struct TestBoard {
  // The cells start as zero records. Tests that deal call FillBoard on the view afterwards, and
  // the constructor for written boards delegates here and then sets each cell.
  TestBoard(int32_t columns, int32_t rows, uint8_t kindCount, uint8_t moveFlags, uint8_t firstKind = 0)
      : cells(static_cast<size_t>(columns * rows)) {
    // The view holds raw pointers into this object, so it is filled once the cells and the
    // generator exist. The cell vector must not be resized later, since that could move the
    // storage away from the view.
    view = Match3Board{cells.data(), columns, rows, firstKind, kindCount, moveFlags, kCellHeight, &random};
  }
  // The first line sets the column count, so there must be at least one line and all lines need
  // the same length. The kind count goes only to the view: the letters may name kinds outside it,
  // which one of the edge cases uses.
  TestBoard(const std::vector<std::string>& lines, uint8_t kindCount, uint8_t moveFlags)
      : TestBoard(static_cast<int32_t>(lines[0].size()), static_cast<int32_t>(lines.size()), kindCount, moveFlags) {
    for (size_t r = 0; r < lines.size(); ++r) {
      for (size_t c = 0; c < lines[r].size(); ++c) {
        // Cells lie row by row from the top. On a board five columns wide, row 1, column 2 goes to
        // index 7.
        cells[r * lines[0].size() + c] = ParseCell(lines[r][c]);
      }
    }
  }
  // A copied view would still point at the source's cells and generator. Pointing it at the copy's
  // own lets a test play a move on the copy while the source keeps its gems and marks.
  TestBoard(const TestBoard& other) : cells(other.cells), random(other.random), view(other.view) {
    view.cells = cells.data();
    view.random = &random;
  }

  std::string Row(int32_t r) const {
    std::string text;
    for (int32_t c = 0; c < view.columns; ++c) {
      const Match3Cell& cell = cells[static_cast<size_t>(r * view.columns + c)];
      // The base character shows the state and the offset from it the kind. A marked gem of kind 1
      // prints as 'b' and a moving one as '1', so one string comparison checks both.
      const char base = cell.state == kCellAtRest ? 'A' : cell.state == kCellMarked ? 'a' : '0';
      text += static_cast<char>(base + cell.kind);
    }
    return text;
  }
  int32_t Count() const { return view.columns * view.rows; }

  std::vector<Match3Cell> cells;
  RandomState random{};
  Match3Board view{};
};

// Deals a board at the given tick and lets it come to rest.
void DealAtRest(TestBoard* board, test::FakeClock* clock, uint32_t tick) {
  // FillBoard takes no clock argument, but its deal follows this tick, so the tick is set first.
  // The same tick deals the same gems again.
  clock->ticks = tick;
  FillBoard(board->view);
  // Line searches pass over moving gems, so a freshly dealt board has to be settled before
  // FindLines or a move count can say anything about it.
  SettleCells(board->view, kCellMoving, kCellAtRest);
}

// The moves a stage allows that the game accepts and that really make a line, each with the
// cells it moves.
struct OracleMove {
  // The name is "swap" or "shift". A swap moves two cells, while a shift moves the whole line,
  // including gems that take no part in the line it makes.
  std::string name;
  std::vector<int32_t> movedCells;
};

// Plays each candidate on a copy and searches that copy for lines. The board passed in must hold
// no line already, or any move would seem to make one.
std::vector<OracleMove> GoodMoves(const TestBoard& board) {
  const Match3Board& view = board.view;
  std::vector<OracleMove> moves;
  if ((view.moveFlags & kMoveSwap) != 0) {
    for (int32_t a = 0; a < board.Count(); ++a) {
      // Starting after a takes each pair once; swapping a with b is the same move as swapping b
      // with a.
      for (int32_t b = a + 1; b < board.Count(); ++b) {
        if (!AreNeighbourCells(view, a, b)) continue;
        TestBoard played(board);
        std::swap(played.cells[static_cast<size_t>(a)], played.cells[static_cast<size_t>(b)]);
        // FindLines marks the cells it finds, which is another reason why each move gets a new
        // copy.
        const bool line = FindLines(played.view) > 0;
        // The rule is asked about the board before the move, while the search looks at the board
        // after it. The two answers are reached separately and can check each other.
        const bool accepted = IsSwapAccepted(view, a, b);
        // A swap of two different gems is accepted exactly when it makes a line.
        EXPECT_EQ(accepted, line && view.cells[a].kind != view.cells[b].kind) << "swap " << a << "," << b;
        if (accepted && line) moves.push_back({"swap", {a, b}});
      }
    }
  }
  if ((view.moveFlags & kMoveShift) != 0) {
    const bool oneCell = (view.moveFlags & kMoveOneCell) != 0;
    for (int alongColumn = 0; alongColumn < 2; ++alongColumn) {
      const int32_t lines = alongColumn ? view.columns : view.rows;
      const int32_t length = alongColumn ? view.rows : view.columns;
      for (int32_t line = 0; line < lines; ++line) {
        const int32_t column = alongColumn ? line : -1;
        const int32_t row = alongColumn ? -1 : line;
        // A line of length cells has only length - 1 rotations that change it. The range goes
        // through them in both directions: a row of five is tried from -4 to 4.
        for (int32_t n = -(length - 1); n <= length - 1; ++n) {
          if (n == 0 || (oneCell && n != 1 && n != -1)) continue;
          // A shift names either a column or a row and passes -1 for the other.
          if (!IsShiftAccepted(view, column, row, n, 2)) continue;
          TestBoard played(board);
          RotateLine(played.view, column, row, n);
          // Acceptance alone does not put a shift into the list; the rotated board must really
          // hold a line.
          if (FindLines(played.view) == 0) continue;
          std::vector<int32_t> moved;
          // The indices of the whole line: column 2 of a board eight wide gives 2, 10, 18 and so
          // on, and row 2 gives 16 to 23.
          for (int32_t p = 0; p < length; ++p)
            moved.push_back(alongColumn ? p * view.columns + line : line * view.columns + p);
          moves.push_back({"shift", moved});
        }
      }
    }
  }
  return moves;
}

// Every counted cell has an accepted move that moves it and makes a line.
void ExpectMarksBackedByMoves(const TestBoard& board, const std::vector<OracleMove>& moves) {
  std::vector<bool> backed(static_cast<size_t>(board.Count()), false);
  for (const OracleMove& move : moves) {
    for (int32_t cell : move.movedCells) backed[static_cast<size_t>(cell)] = true;
  }
  for (int32_t i = 0; i < board.Count(); ++i) {
    if (board.cells[static_cast<size_t>(i)].hintMark != 0) {
      EXPECT_TRUE(backed[static_cast<size_t>(i)]) << "cell " << i;
    }
  }
}

// Negative values must wrap upwards: -7 % 3 is -1 in C++, and adding 3 gives 2. INT_MIN leaves -2
// for modulus 7 and so gives 5. A modulus of 0 gives 0 instead of dividing.
TEST(Match3Board, TrueModuloIsInRangeForEveryOperand) {
  struct Case {
    int32_t value, modulus, expected;
  };
  const Case cases[] = {{7, 3, 1},  {3, 3, 0},  {0, 5, 0},       {-1, 5, 4},      {-5, 5, 0},
                        {-7, 3, 2}, {12, 1, 0}, {INT_MIN, 7, 5}, {INT_MAX, 7, 1}, {4, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(TrueModulo(c.value, c.modulus), c.expected) << c.value << " mod " << c.modulus;
}

// Columns first, then rows. The shapes include boards with only two rows or two columns, where
// lines fit in one direction only, and one that is not square.
const std::pair<int32_t, int32_t> kShapes[] = {{8, 8}, {3, 2}, {2, 3}, {5, 9}, {16, 16}};
const uint8_t kKindCounts[] = {3, 6};
// kMoveOneCell limits shifts and is no move by itself, so it appears only together with
// kMoveShift.
const uint8_t kFlagSets[] = {kMoveSwap, kMoveShift, kMoveShift | kMoveOneCell, kMoveShift | kMoveSwap,
                             kMoveShift | kMoveOneCell | kMoveSwap};

// Dealt boards of every shape, kind count and move set: no line once they rest; every counted
// cell backed by a real move; with plain swaps or plain shifts, no real move missed.
TEST(Match3Board, DealsCountsAndMovesAgreeWithTheOracle) {
  test::FakeClock clock;
  // The tick runs on through all combinations, so no two deals here start from the same one.
  uint32_t tick = 1000;
  for (const auto& [columns, rows] : kShapes) {
    for (uint8_t kinds : kKindCounts) {
      for (uint8_t flags : kFlagSets) {
        // A uint8_t would be streamed as a character, hence the conversions to int.
        SCOPED_TRACE(testing::Message() << columns << "x" << rows << " kinds " << int{kinds} << " flags "
                                        << int{flags});
        // The oracle copies the whole board for each move it tries, so its cost grows quickly with
        // the size. The 256 cells of 16 by 16 get 4 deals, the 45 of 5 by 9 get 25.
        const int deals = columns * rows > 100 ? 4 : 25;
        for (int d = 0; d < deals; ++d) {
          // First kind 2 shows whether the deal adds the stage's offset: with six kinds the gems
          // must lie in 2 to 7.
          TestBoard board(columns, rows, kinds, flags, 2);
          DealAtRest(&board, &clock, tick);
          tick += 17;
          for (const Match3Cell& cell : board.cells) {
            ASSERT_GE(cell.kind, 2);
            ASSERT_LT(cell.kind, 2 + kinds);
          }
          // The oracle depends on this. A line already on the board would make each shift or swap
          // look like a good one, so the test stops here.
          ASSERT_EQ(FindLines(board.view), 0);
          const int32_t counted = CountPossibleMoves(board.view);
          const std::vector<OracleMove> moves = GoodMoves(board);
          ExpectMarksBackedByMoves(board, moves);
          // Only whether there is a move is compared, since the two numbers count different
          // things. The row AABCA has one counted cell but two entries in the oracle, amounts -1
          // and 4, which are the same rotation.
          if (flags == kMoveSwap || flags == kMoveShift) {
            EXPECT_EQ(counted > 0, !moves.empty());
          }
        }
      }
    }
  }
}

// The level deals again, a frame later, while nothing is counted; that ends on every shape.
TEST(Match3Board, NoMoveRedealEnds) {
  test::FakeClock clock;
  for (const auto& [columns, rows] : kShapes) {
    for (uint8_t kinds : kKindCounts) {
      for (uint8_t flags : kFlagSets) {
        TestBoard board(columns, rows, kinds, flags);
        uint32_t tick = 77;
        int deals = 1;
        // The first deal is made in the loop's start, which is why deals begins at 1. The tick
        // must change between deals, because the same tick would bring back the same board. The
        // limit of 2000 turns an endless search into a failed test.
        for (DealAtRest(&board, &clock, tick); CountPossibleMoves(board.view) == 0 && deals < 2000; ++deals) {
          tick += 33;
          DealAtRest(&board, &clock, tick);
        }
        EXPECT_LT(deals, 2000) << columns << "x" << rows << " kinds " << int{kinds} << " flags " << int{flags};
      }
    }
  }
}

TEST(Match3Board, DealIsFixedByTheTickAndFallsInFromAbove) {
  test::FakeClock clock;
  clock.ticks = 4242;
  TestBoard first(6, 5, 4, kMoveSwap);
  FillBoard(first.view);
  // The tick has not moved and this board has its own new generator, so equal gems show that the
  // tick alone fixes the deal.
  TestBoard second(6, 5, 4, kMoveSwap);
  FillBoard(second.view);
  for (int32_t i = 0; i < first.Count(); ++i) {
    const Match3Cell& cell = first.cells[static_cast<size_t>(i)];
    EXPECT_EQ(cell.kind, second.cells[static_cast<size_t>(i)].kind);
    EXPECT_EQ(cell.state, kCellMoving);
    // i / 6 is the row, by integer division. The top row starts with an offset of 55 and the
    // bottom row with 15, so lower gems have less far to fall.
    EXPECT_FLOAT_EQ(cell.fallOffset, (5 - i / 6 + 0.5f) * kCellHeight);
  }
}

TEST(Match3Board, ShiftAcceptanceMatchesTheRotatedBoardForEveryAmount) {
  test::FakeClock clock;
  for (uint32_t tick = 1; tick < 40; ++tick) {
    TestBoard board(5, 4, 3, kMoveShift);
    DealAtRest(&board, &clock, tick * 101);
    for (int alongColumn = 0; alongColumn < 2; ++alongColumn) {
      const int32_t lines = alongColumn ? 5 : 4;
      const int32_t length = alongColumn ? 4 : 5;
      for (int32_t line = 0; line < lines; ++line) {
        // The range goes one step past a full turn on both sides. For a row of five, -5, 0 and 5
        // leave the row as it was and must be refused, while 6 must be judged like 1.
        for (int32_t n = -(length + 1); n <= length + 1; ++n) {
          const int32_t column = alongColumn ? line : -1;
          const int32_t row = alongColumn ? -1 : line;
          TestBoard rotated(board);
          RotateLine(rotated.view, column, row, n);
          EXPECT_EQ(IsShiftAccepted(board.view, column, row, n, 2), FindLines(rotated.view) > 0)
              << "tick " << tick << (alongColumn ? " column " : " row ") << line << " by " << n;
        }
      }
    }
    // With -1 for both column and row no line is named, and the shift is refused.
    EXPECT_FALSE(IsShiftAccepted(board.view, -1, -1, 1, 2));
  }
}

TEST(Match3Board, FallsAndRefillsKeepTheOrderAndFillTheBoard) {
  test::FakeClock clock;
  for (uint32_t tick = 1; tick < 30; ++tick) {
    TestBoard board(7, 6, 5, kMoveSwap);
    DealAtRest(&board, &clock, tick);
    // Mark a scattering of cells, as lines and the solve button do.
    for (int32_t i = 0; i < board.Count(); ++i) {
      // The multiplication wraps around in unsigned arithmetic and spreads neighbouring indices
      // apart. Remainders 0 and 1 of 5 are marked, and adding the tick changes the pattern from
      // round to round.
      if ((static_cast<uint32_t>(i) * 2654435761u + tick) % 5 < 2)
        board.cells[static_cast<size_t>(i)].state = kCellMarked;
    }
    // Taken after the marking, so it records which gems have to survive and in which rows they
    // stood.
    const TestBoard before(board);
    const int32_t moved = CollapseAndRefill(board.view);
    int32_t expectedMoved = 0;
    for (int32_t c = 0; c < 7; ++c) {
      std::vector<uint16_t> kept;
      std::vector<int32_t> keptRows;
      // Read from the bottom up, so kept[0] is the lowest survivor, which must end in the lowest
      // row.
      for (int32_t r = 5; r >= 0; --r) {
        const Match3Cell& cell = before.cells[static_cast<size_t>(r * 7 + c)];
        if (cell.state == kCellAtRest) {
          kept.push_back(cell.kind);
          keptRows.push_back(r);
        }
      }
      int32_t dealt = 0;
      for (int32_t r = 5; r >= 0; --r) {
        const Match3Cell& cell = board.cells[static_cast<size_t>(r * 7 + c)];
        const size_t fromBottom = static_cast<size_t>(5 - r);
        ASSERT_NE(cell.state, kCellMarked);
        ASSERT_GE(cell.kind, 0);
        ASSERT_LT(cell.kind, 5);
        // Survivors fill the column from the bottom in their old order and new gems take the rest.
        // With rows 2 and 4 marked, the gems of rows 5, 3, 1 and 0 end in rows 5, 4, 3 and 2 with
        // offsets 0, 10, 20 and 20.
        if (fromBottom < kept.size()) {
          EXPECT_EQ(cell.kind, kept[fromBottom]);
          EXPECT_FLOAT_EQ(cell.fallOffset, static_cast<float>(r - keptRows[fromBottom]) * kCellHeight);
          EXPECT_EQ(cell.state, r == keptRows[fromBottom] ? kCellAtRest : kCellMoving);
          // Only survivors that changed their row are counted; new gems do not enter the returned
          // number.
          expectedMoved += r != keptRows[fromBottom] ? 1 : 0;
        } else {
          ++dealt;
          EXPECT_EQ(cell.state, kCellMoving);
          // New gems queue above the top edge. With two gaps, rows 1 and 0 get offsets (1 + 1) *
          // 10 and (0 + 2) * 10, so all new gems of a column fall equally far.
          EXPECT_FLOAT_EQ(cell.fallOffset, static_cast<float>(r + dealt) * kCellHeight);
        }
      }
    }
    EXPECT_EQ(moved, expectedMoved);
    SettleCells(board.view, kCellMoving, kCellAtRest);
    for (const Match3Cell& cell : board.cells) {
      EXPECT_EQ(cell.state, kCellAtRest);
      EXPECT_EQ(cell.fallOffset, 0.0f);
    }
  }
}

// Boards written by hand: each case checks one rule that the dealt boards rarely reach.
struct EdgeCase {
  const char* name;
  std::vector<std::string> lines;
  uint8_t kindCount;
  uint8_t moveFlags;
  std::function<void(TestBoard&)> check;
};

// GoogleTest finds this by argument lookup and prints the case's name on a failure instead of the
// object's bytes.
void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.name; }

class Match3EdgeCase : public testing::TestWithParam<EdgeCase> {};

TEST_P(Match3EdgeCase, Holds) {
  // Each case gets a new board, so its check may change the cells freely.
  TestBoard board(GetParam().lines, GetParam().kindCount, GetParam().moveFlags);
  GetParam().check(board);
}

const EdgeCase kEdgeCases[] = {
    {"one kind deals lines the first search removes whole",
     {"....", "....", "....", "...."},
     1,
     kMoveSwap,
     [](TestBoard& b) {
       test::FakeClock clock;
       FillBoard(b.view);
       SettleCells(b.view, kCellMoving, kCellAtRest);
       // Each cell lies in a full row and in a full column, yet it is counted once: 16, not 32.
       EXPECT_EQ(FindLines(b.view), 16);
     }},
    {"two kinds keep every gem in range",
     {"......", "......", "......"},
     2,
     kMoveSwap,
     [](TestBoard& b) {
       test::FakeClock clock;
       FillBoard(b.view);
       for (const Match3Cell& cell : b.cells) EXPECT_LT(cell.kind, 2);
     }},
    {"a swap of equal gems is refused",
     {"AAB", "BBA", "CCA"},
     3,
     kMoveSwap,
     [](TestBoard& b) {
       EXPECT_FALSE(IsSwapAccepted(b.view, 0, 1));
       // Index 2 is the B that ends row 0 and index 5 the A below it. Exchanging them gives AAA
       // and BBB.
       EXPECT_TRUE(IsSwapAccepted(b.view, 2, 5));
     }},
    {"a rotation by the whole row or by nothing is the row itself",
     {"ABCAB", "BCABC"},
     3,
     kMoveShift,
     [](TestBoard& b) {
       // 5, -5 and 10 all reduce to 0 on a row of five, so nothing moves and no line can arise.
       for (int32_t n : {0, 5, -5, 10}) EXPECT_FALSE(IsShiftAccepted(b.view, -1, 0, n, 2)) << n;
     }},
    {"a line only across the row's ends is no line; one step joins them",
     {"AABCA"},
     3,
     kMoveShift,
     [](TestBoard& b) {
       EXPECT_FALSE(IsShiftAccepted(b.view, -1, 0, 0, 2));
       EXPECT_FALSE(IsShiftAccepted(b.view, -1, 0, 1, 2));
       // A positive amount moves gems towards column 0. Amount 1 therefore gives ABCAA, and -1
       // gives AAABC. The marked gem is the last A, which wraps round to the front.
       EXPECT_TRUE(IsShiftAccepted(b.view, -1, 0, -1, 2));
       EXPECT_EQ(CountPossibleMoves(b.view), 1);
       EXPECT_EQ(b.cells[4].hintMark, 1);
     }},
    {"the solve button takes the lower of two most frequent kinds",
     {"CBA", "BCA", "CBD"},
     4,
     kMoveSwap,
     [](TestBoard& b) {
       int32_t removed = 0;
       // B and C both appear three times, so the tie falls to B, kind 1. Its gems are only marked
       // here; CollapseAndRefill replaces marked gems later.
       EXPECT_EQ(RemoveMostFrequentGem(b.view, &removed), 1);
       EXPECT_EQ(removed, 3);
       EXPECT_EQ(b.Row(0), "CbA");
       EXPECT_EQ(b.Row(1), "bCA");
       EXPECT_EQ(b.Row(2), "CbD");
     }},
    {"the solve button finds nothing outside the stage's kinds",
     {"EFE", "FEF"},
     3,
     kMoveSwap,
     [](TestBoard& b) {
       // Starts at -1, so the 0 expected below proves that the call wrote it. E and F are kinds 4
       // and 5, while this stage has kinds 0 to 2.
       int32_t removed = -1;
       EXPECT_EQ(RemoveMostFrequentGem(b.view, &removed), kNoGemKind);
       EXPECT_EQ(removed, 0);
       EXPECT_EQ(b.Row(0), "EFE");
     }},
    {"an L of five gems is five marks",
     {"ABCD", "ABDC", "AAAB"},
     4,
     kMoveSwap,
     [](TestBoard& b) {
       // Column 0 and the start of row 2 are runs of three that share the corner: 3 + 3 - 1 = 5.
       EXPECT_EQ(FindLines(b.view), 5);
       EXPECT_EQ(b.Row(2), "aaaB");
       EXPECT_EQ(b.Row(0), "aBCD");
       // Marked gems no longer rest, so a second search does not find the same line again.
       EXPECT_EQ(FindLines(b.view), 0);
     }},
    {"a falling gem neither joins nor breaks a run",
     {"AA0AB"},
     3,
     kMoveSwap,
     [](TestBoard& b) {
       // The falling gem has the same kind as its neighbours but is not counted. The search steps
       // over it and joins the A's on both sides into a run of three.
       EXPECT_EQ(FindLines(b.view), 3);
       EXPECT_EQ(b.Row(0), "aa0aB");
     }},
    {"a falling gem neither counts nor ends a line test",
     {"A1BA", "ABBA"},
     3,
     kMoveSwap,
     [](TestBoard& b) {
       // Around column 2 of row 0 stand an A in column 3 and, beyond the falling gem, an A in
       // column 0. In row 1 a resting B in column 1 ends the search, and with cell 3 as a stop the
       // right-hand A is lost.
       EXPECT_TRUE(HasLineAlongRow(b.view, 2, 0, 0, 2, 0, kNoStopCell, kNoStopCell));
       EXPECT_FALSE(HasLineAlongRow(b.view, 2, 1, 0, 2, 0, kNoStopCell, kNoStopCell));
       EXPECT_FALSE(HasLineAlongRow(b.view, 2, 0, 0, 2, 0, 3, kNoStopCell));
     }},
    {"a column without marks keeps its gems",
     {"Aa", "Bb", "Cc"},
     3,
     kMoveSwap,
     [](TestBoard& b) {
       // The right column is wholly marked and gets three new gems, but nothing that stayed had to
       // fall, so the result is 0.
       EXPECT_EQ(CollapseAndRefill(b.view), 0);
       for (int32_t r = 0; r < 3; ++r) {
         EXPECT_EQ(b.cells[static_cast<size_t>(r * 2)].state, kCellAtRest);
         EXPECT_EQ(b.cells[static_cast<size_t>(r * 2)].kind, r);
         EXPECT_EQ(b.cells[static_cast<size_t>(r * 2 + 1)].state, kCellMoving);
       }
     }},
    {"a rotation moves each gem by the amount, wrapping",
     {"ABCDE"},
     5,
     kMoveShift,
     [](TestBoard& b) {
       // The C of column 2 comes to column 0. On five cells -7 is the same as -2, so the second
       // call undoes the first.
       RotateLine(b.view, -1, 0, 2);
       EXPECT_EQ(b.Row(0), "CDEAB");
       RotateLine(b.view, -1, 0, -7);
       EXPECT_EQ(b.Row(0), "ABCDE");
     }},
};

INSTANTIATE_TEST_SUITE_P(Rules, Match3EdgeCase, testing::ValuesIn(kEdgeCases));

// Boards where the count once marked cells no accepted move backs.
struct CountCase {
  const char* name;
  std::vector<std::string> lines;
  uint8_t moveFlags;
  int32_t expectedCount;
};

void PrintTo(const CountCase& c, std::ostream* out) { *out << c.name; }

class Match3CountCase : public testing::TestWithParam<CountCase> {};

TEST_P(Match3CountCase, MarksOnlyAcceptedMoves) {
  TestBoard board(GetParam().lines, 4, GetParam().moveFlags);
  // The count has to come first, since it writes the marks that the next check compares with the
  // oracle's moves.
  EXPECT_EQ(CountPossibleMoves(board.view), GetParam().expectedCount);
  ExpectMarksBackedByMoves(board, GoodMoves(board));
}

// Shifting AABAC by one gives ABACA or CAABA, neither with a line. Swapping columns 2 and 3 gives
// AAABC, so the count is 1 only where swapping is allowed.
const CountCase kCountCases[] = {
    // The swap test marks the last gem, but a one-cell shift moves the gems beside it as well.
    {"one-cell shifts without swapping", {"AABAC"}, kMoveShift | kMoveOneCell, 0},
    {"one-cell shifts with swapping", {"AABAC"}, kMoveShift | kMoveOneCell | kMoveSwap, 1},
    {"one-cell shifts along a column", {"A", "A", "B", "A", "C"}, kMoveShift | kMoveOneCell, 0},
    // A two-cell row's ends are its only cells: rotating it makes nothing.
    {"long shifts of two-cell rows", {"AA", "BB", "AA", "BB"}, kMoveShift, 0},
    {"long shifts of two-cell columns", {"ABAB", "ABAB"}, kMoveShift, 0},
    {"long shifts of a one-cell column", {"A", "B", "C", "A", "B"}, kMoveShift, 0},
    {"long shifts of a one-cell row", {"ABCAB"}, kMoveShift, 0},
};

INSTANTIATE_TEST_SUITE_P(Rules, Match3CountCase, testing::ValuesIn(kCountCases));

TEST(Match3Board, DealButtonsShowTheStageModesOnly) {
  struct Case {
    uint8_t moveFlags;
    bool reset;
    std::vector<uint8_t> expected;  // ids 0 to 9
  };
  // Ids 2 to 5 show the two charges: reset makes them 0 1 0 1, otherwise they stay 1 0 1 0. Of ids
  // 6 to 9, a stage with shifts only turns on 6, one with swaps only 8, and one with both 7 and 8.
  const Case cases[] = {
      {kMoveSwap, true, {1, 0, 0, 1, 0, 1, 0, 0, 1, 0}},
      {kMoveShift, true, {1, 0, 0, 1, 0, 1, 1, 0, 0, 0}},
      {kMoveShift | kMoveSwap, true, {1, 0, 0, 1, 0, 1, 0, 1, 1, 0}},
      // Without reset the charges keep their looks.
      {kMoveShift | kMoveOneCell, false, {1, 0, 1, 0, 1, 0, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Every mode of an earlier stage on, both charges charged, id 1 set.
    std::vector<uint8_t> buttons = {0, 1, 1, 0, 1, 0, 1, 1, 1, 1};
    // SetDealButtons gets a bare pointer, so the array's size is checked before the call writes
    // through it.
    ASSERT_EQ(buttons.size(), size_t{kMatch3ButtonCount});
    SetDealButtons(buttons.data(), c.moveFlags, c.reset);
    EXPECT_EQ(buttons, c.expected) << "flags " << int{c.moveFlags} << " reset " << c.reset;
  }
}

}  // namespace
}  // namespace pelago_test
