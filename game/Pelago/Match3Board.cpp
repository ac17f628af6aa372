/*
 * Deals, tests and changes a board of gems in the caller's cell array, keeping nothing between
 * calls but the cells and the generator's state. The cell states carry the cycle: dealt and fallen
 * gems are moving, SettleCells can put them at rest, FindLines marks runs, and CollapseAndRefill
 * turns marked cells into new moving ones, which must settle before they can be marked in their
 * turn. Swaps and shifts are judged by scans that imagine a gem in another place or a line
 * rotated, without moving anything, and the hint marks rest on the same scans.
 */
#include "Pelago/Match3Board.h"
#include "Pelago/MiniGameCharge.h"

namespace match3 {
namespace {

constexpr int32_t kPairNeed = 2;  // two more gems beside a position make a line of three
constexpr int32_t kLineLength = 3;

Match3Cell& CellAt(const Match3Board& board, int32_t column, int32_t row) {
  return board.cells[static_cast<size_t>(row) * static_cast<size_t>(board.columns) + static_cast<size_t>(column)];
}

int32_t ColumnOf(const Match3Board& board, int32_t cell) { return TrueModulo(cell, board.columns); }
int32_t RowOf(const Match3Board& board, int32_t cell) { return cell / board.columns; }

// A line of the board: a row (along x) or a column (along y).
struct Line {
  int32_t fixed;     // the row of a row, the column of a column
  bool alongColumn;  // positions are rows
  int32_t Length(const Match3Board& board) const { return alongColumn ? board.rows : board.columns; }
  // Both directions step through one row-major array: with 8 columns, position 2 of column 5 and
  // position 5 of row 2 are both cell 2 x 8 + 5 = 21.
  int32_t CellIndex(const Match3Board& board, int32_t position) const {
    return alongColumn ? position * board.columns + fixed : fixed * board.columns + position;
  }
  Match3Cell& At(const Match3Board& board, int32_t position) const { return board.cells[CellIndex(board, position)]; }
};

// Counts the gems of kind beside position on one side (step -1 or +1), reading the line rotated
// by shift; the line keeps its two ends.
int32_t CountRun(const Match3Board& board, const Line& line, int32_t position, int32_t step, int32_t shift,
                 int32_t need, uint16_t kind, int32_t stop1, int32_t stop2) {
  // The gem at position itself is not read, since kind stands in for it: with need 2 and step -1
  // from position 3, positions 2 and 1 are looked at.
  const int32_t length = line.Length(board);
  int32_t count = 0;
  for (int32_t distance = 1; distance <= need; ++distance) {
    const int32_t p = position + step * distance;
    // The bounds apply to the place in the rotated line, and only the read below wraps, so a run
    // cannot continue round the ends.
    if (p < 0 || p >= length) break;
    const int32_t read = shift == 0 ? p : TrueModulo(p + shift, length);
    const int32_t index = line.CellIndex(board, read);
    // Stop cells are compared by their real board index, after the rotation. They hold the gems a
    // move takes away, whose present kinds must not count.
    if (index == stop1 || index == stop2) break;
    const Match3Cell& cell = board.cells[index];
    // A moving or marked cell does not end the run, but it uses up one of the need steps, so fewer
    // gems can be counted on this side.
    if (cell.state != kCellAtRest) continue;
    if (cell.kind != kind) break;
    ++count;
  }
  return count;
}

// The two sides add up: a gem set between two of its kind counts 1 + 1 = 2, which meets a need of
// 2.
bool HasLineAlong(const Match3Board& board, const Line& line, int32_t position, int32_t shift, int32_t need,
                  uint16_t kind, int32_t stop1, int32_t stop2) {
  return CountRun(board, line, position, -1, shift, need, kind, stop1, stop2) +
             CountRun(board, line, position, 1, shift, need, kind, stop1, stop2) >=
         need;
}

// Marks the runs of three or more along one line; returns the cells newly marked.
int32_t MarkRuns(const Match3Board& board, const Line& line) {
  int32_t marked = 0;
  int32_t runStart = 0;
  int32_t runLength = 0;
  uint16_t runKind = 0;
  const int32_t length = line.Length(board);
  for (int32_t p = 0; p < length; ++p) {
    const Match3Cell& cell = line.At(board, p);
    // A moving cell neither extends nor ends a run, and the marking below passes over it.
    if (cell.state == kCellMoving) continue;
    if (runLength > 0 && cell.kind == runKind) {
      ++runLength;
    } else {
      runStart = p;
      runLength = 1;
      runKind = cell.kind;
    }
    // Each cell past the third repeats the marking from runStart, but cells already marked are
    // skipped: four alike add 3, then 1.
    if (runLength < kLineLength) continue;
    for (int32_t q = runStart; q <= p; ++q) {
      Match3Cell& member = line.At(board, q);
      if (member.state != kCellAtRest) continue;
      member.state = kCellMarked;
      ++marked;
    }
  }
  return marked;
}

void ReverseLine(const Match3Board& board, const Line& line, int32_t first, int32_t last) {
  for (; first < last; ++first, --last) {
    Match3Cell& a = line.At(board, first);
    Match3Cell& b = line.At(board, last);
    const Match3Cell kept = a;
    a = b;
    b = kept;
  }
}

// The line a shift names, or false when it names none on the board.
bool ShiftedLine(const Match3Board& board, int32_t column, int32_t row, Line* line) {
  // The coordinate given as -1 is the one the line runs along; with both at -1 neither test
  // passes.
  if (row == -1 && column >= 0 && column < board.columns) {
    *line = Line{column, true};
    return true;
  }
  if (column == -1 && row >= 0 && row < board.rows) {
    *line = Line{row, false};
    return true;
  }
  return false;
}

// Whether a hint mark on moved, whose gem a move carries into the neighbouring cell into, stands:
// a swap does that alone; a one-cell shift moves the whole line, so it must be accepted itself.
bool NeighbourMoveAllowed(const Match3Board& board, int32_t moved, int32_t into) {
  if ((board.moveFlags & kMoveSwap) != 0) return true;
  if (RowOf(board, moved) == RowOf(board, into)) {
    // The shift is the one that makes into take the gem of moved: from column 3 into column 2 it
    // is 3 - 2 = 1.
    return IsShiftAccepted(board, -1, RowOf(board, moved), ColumnOf(board, moved) - ColumnOf(board, into), kPairNeed);
  }
  return IsShiftAccepted(board, ColumnOf(board, moved), -1, RowOf(board, moved) - RowOf(board, into), kPairNeed);
}

// Step of the count for two neighbouring cells p and q: each is marked when its gem in the
// other's place makes a line.
void MarkNeighbourPair(const Match3Board& board, int32_t p, int32_t q) {
  Match3Cell& cellP = board.cells[p];
  Match3Cell& cellQ = board.cells[q];
  const int32_t pc = ColumnOf(board, p), pr = RowOf(board, p);
  const int32_t qc = ColumnOf(board, q), qr = RowOf(board, q);
  // Both cells are stops, since the gem tried in p comes from q and must not count as its own
  // neighbour. A mark already set saves the scans.
  if (cellQ.hintMark == 0 && MakesLine(board, pc, pr, kPairNeed, cellQ.kind, p, q) &&
      NeighbourMoveAllowed(board, q, p)) {
    cellQ.hintMark = 1;
  }
  if (cellP.hintMark == 0 && MakesLine(board, qc, qr, kPairNeed, cellP.kind, p, q) &&
      NeighbourMoveAllowed(board, p, q)) {
    cellP.hintMark = 1;
  }
}

// Long shifts: any two cells a and b of one line; the line's rotation can bring either gem into
// the other's place, where the crossing line decides.
void MarkLinePairs(const Match3Board& board, const Line& line) {
  const int32_t length = line.Length(board);
  for (int32_t first = 0; first < length; ++first) {
    for (int32_t second = first + 1; second < length; ++second) {
      const int32_t a = line.CellIndex(board, first);
      const int32_t b = line.CellIndex(board, second);
      // The crossing lines through both positions, read where they meet this line.
      const Line throughFirst{first, !line.alongColumn};
      const Line throughSecond{second, !line.alongColumn};
      // The crossing line stays still while this line rotates, so its gems beside the meeting
      // point decide. The mark goes to b because its gem is the one that travels.
      if (HasLineAlong(board, throughFirst, line.fixed, 0, kPairNeed, board.cells[b].kind, a, b)) {
        board.cells[b].hintMark = 1;
      }
      if (HasLineAlong(board, throughSecond, line.fixed, 0, kPairNeed, board.cells[a].kind, a, b)) {
        board.cells[a].hintMark = 1;
      }
    }
  }
}

// Long shifts by one step that bring the two ends of a line together.
void MarkLineEnds(const Match3Board& board, const Line& line) {
  // A rotation keeps neighbours together except where the last cell meets the first, so a new run
  // inside the line can arise only there. Kinds 4 4 1 2 4 become 4 4 4 1 2 after one step, and the
  // last cell gets the mark.
  const int32_t last = line.Length(board) - 1;
  Match3Cell& first = line.At(board, 0);
  Match3Cell& second = line.At(board, 1);
  Match3Cell& beforeLast = line.At(board, last - 1);
  Match3Cell& lastCell = line.At(board, last);
  if (lastCell.kind == first.kind && lastCell.kind == second.kind) lastCell.hintMark = 1;
  if (first.kind == beforeLast.kind && first.kind == lastCell.kind) first.hintMark = 1;
}

}  // namespace

int32_t TrueModulo(int32_t value, int32_t modulus) {
  if (modulus < 1) return 0;
  // The remainder takes the sign of value: -1 % 8 is -1, which becomes 7.
  const int32_t rest = value % modulus;
  return rest < 0 ? rest + modulus : rest;
}

uint16_t RandomKind(const Match3Board& board) {
  const uint64_t draw = NextRandom(board.random);
  // For a draw below 2^32 the upper half of the product lies in 0 to kindCount - 1: with 6 kinds,
  // a draw of 0x80000000 gives 3.
  return static_cast<uint16_t>(board.firstKind + ((draw * board.kindCount) >> 32));
}

uint16_t NextKind(const Match3Board& board, uint16_t kind) {
  // With firstKind 10 and 5 kinds, kind 14 gives offset 5, which wraps to 0 and so to kind 10.
  return static_cast<uint16_t>(board.firstKind + TrueModulo(kind - board.firstKind + 1, board.kindCount));
}

void FillBoard(const Match3Board& board) {
  SeedRandom(board.random, static_cast<uint32_t>(RandomFromTime()));
  for (int32_t row = 0; row < board.rows; ++row) {
    for (int32_t column = 0; column < board.columns; ++column) {
      uint16_t kind = RandomKind(board);
      // Dealing from the top left means the cells tested already hold their new kinds. Stepping
      // away from the run above can land on the kind of the run to the left, hence the second left
      // test: with kinds 1 to 3, a run of 2 at the left and of 1 above, a drawn 1 becomes 2 and
      // then 3. Three kinds are enough to avoid both runs.
      if (!AvoidsRunLeft(board, column, row, kPairNeed, kind)) kind = NextKind(board, kind);
      if (!AvoidsRunAbove(board, column, row, kPairNeed, kind)) kind = NextKind(board, kind);
      if (!AvoidsRunLeft(board, column, row, kPairNeed, kind)) kind = NextKind(board, kind);
      // With 8 rows the offset is 8.5 cell heights in row 0 and 1.5 in row 7, so neighbouring rows
      // start two heights apart.
      CellAt(board, column, row) =
          Match3Cell{(static_cast<float>(board.rows - row) + 0.5f) * board.cellHeight, kind, 0, kCellMoving, 0, {}};
    }
  }
}

void SetDealButtons(uint8_t* buttons, uint8_t moveFlags, bool reset) {
  // A mode the stage lacks must not stay on from an earlier stage.
  for (int id = kMatch3ButtonShiftActive; id <= kMatch3ButtonToSwap; ++id) buttons[id] = 0;
  const bool swapping = (moveFlags & kMoveSwap) != 0;
  if (swapping) buttons[kMatch3ButtonSwapActive] = 1;
  // When swaps are allowed too, swapping is the active mode and shifting is only offered as the
  // one to change to.
  if ((moveFlags & kMoveShift) != 0) buttons[swapping ? kMatch3ButtonToShift : kMatch3ButtonShiftActive] = 1;
  ResetMiniGameButtons(buttons, reset);
}

bool AvoidsRunLeft(const Match3Board& board, int32_t column, int32_t row, int32_t n, uint16_t kind) {
  // Fewer than n cells to the left cannot form the run. States are ignored here, because FillBoard
  // tests cells it has just dealt as moving.
  if (column < n) return true;
  for (int32_t d = 1; d <= n; ++d) {
    if (CellAt(board, column - d, row).kind != kind) return true;
  }
  return false;
}

bool AvoidsRunAbove(const Match3Board& board, int32_t column, int32_t row, int32_t n, uint16_t kind) {
  if (row < n) return true;
  for (int32_t d = 1; d <= n; ++d) {
    if (CellAt(board, column, row - d).kind != kind) return true;
  }
  return false;
}

bool HasLineAlongRow(const Match3Board& board, int32_t x, int32_t y, int32_t shift, int32_t need, uint16_t kind,
                     int32_t stop1, int32_t stop2) {
  return HasLineAlong(board, Line{y, false}, x, shift, need, kind, stop1, stop2);
}

bool HasLineAlongColumn(const Match3Board& board, int32_t x, int32_t y, int32_t shift, int32_t need, uint16_t kind,
                        int32_t stop1, int32_t stop2) {
  return HasLineAlong(board, Line{x, true}, y, shift, need, kind, stop1, stop2);
}

bool MakesLine(const Match3Board& board, int32_t x, int32_t y, int32_t need, uint16_t kind, int32_t stop1,
               int32_t stop2) {
  return HasLineAlongRow(board, x, y, 0, need, kind, stop1, stop2) ||
         HasLineAlongColumn(board, x, y, 0, need, kind, stop1, stop2);
}

bool AreNeighbourCells(const Match3Board& board, int32_t a, int32_t b) {
  // Rows and columns are compared apart so that the end of one row is no neighbour of the start of
  // the next: with 8 columns, cells 7 and 8 lie 7 columns apart.
  const int32_t columns = ColumnOf(board, a) - ColumnOf(board, b);
  const int32_t rows = RowOf(board, a) - RowOf(board, b);
  return (rows == 0 && (columns == 1 || columns == -1)) || (columns == 0 && (rows == 1 || rows == -1));
}

bool IsSwapAccepted(const Match3Board& board, int32_t a, int32_t b) {
  const uint16_t kindA = board.cells[a].kind;
  const uint16_t kindB = board.cells[b].kind;
  if (kindA == kindB) return false;
  // Each gem is tried in the other's place with both cells as stops. In a row 3 4 3, swapping the
  // last two would otherwise seem to line up three by counting the moved 3 where it was. Whether a
  // and b are neighbours is not tested here; AreNeighbourCells answers that.
  return MakesLine(board, ColumnOf(board, a), RowOf(board, a), kPairNeed, kindB, a, b) ||
         MakesLine(board, ColumnOf(board, b), RowOf(board, b), kPairNeed, kindA, a, b);
}

int32_t FindLines(const Match3Board& board) {
  int32_t marked = 0;
  // Marks left by the row pass still count as gems in the column pass, so a gem where two lines
  // cross serves both and is counted once.
  for (int32_t row = 0; row < board.rows; ++row) marked += MarkRuns(board, Line{row, false});
  for (int32_t column = 0; column < board.columns; ++column) marked += MarkRuns(board, Line{column, true});
  return marked;
}

int32_t CollapseAndRefill(const Match3Board& board) {
  int32_t moved = 0;
  for (int32_t column = 0; column < board.columns; ++column) {
    // The lowest slot not yet taken by a resting gem; as the scan goes upward, it is never above
    // row.
    int32_t free = board.rows - 1;
    for (int32_t row = board.rows - 1; row >= 0; --row) {
      Match3Cell& cell = CellAt(board, column, row);
      if (cell.state != kCellAtRest) continue;
      if (row != free) {
        cell.state = kCellMoving;
        cell.fallOffset = static_cast<float>(free - row) * board.cellHeight;
        // Swapping whole records carries the marked cells to the top of the column, where the
        // second pass finds them. With only row 3 of 5 marked, the gems of rows 2, 1 and 0 drop
        // one cell each and the mark ends in row 0.
        Match3Cell& slot = CellAt(board, column, free);
        const Match3Cell kept = slot;
        slot = cell;
        cell = kept;
        ++moved;
      }
      --free;
    }
  }
  for (int32_t column = 0; column < board.columns; ++column) {
    int32_t dealt = 0;
    for (int32_t row = board.rows - 1; row >= 0; --row) {
      Match3Cell& cell = CellAt(board, column, row);
      if (cell.state != kCellMarked) continue;
      ++dealt;
      cell.state = kCellMoving;
      // Adding dealt starts the first new gem one cell above row 0, the second two cells above,
      // and so on: three in rows 2, 1 and 0 all get an offset of 3 heights and begin as a stack.
      cell.fallOffset = static_cast<float>(row + dealt) * board.cellHeight;
      // The kind is drawn without the run tests of FillBoard, so a refill can bring new lines.
      cell.kind = RandomKind(board);
    }
  }
  return moved;
}

int32_t SettleCells(const Match3Board& board, int32_t from, int32_t to) {
  int32_t changed = 0;
  const int32_t count = board.columns * board.rows;
  for (int32_t i = 0; i < count; ++i) {
    Match3Cell& cell = board.cells[i];
    if (cell.state != from) continue;
    cell.state = to;
    cell.fallOffset = 0.0f;
    ++changed;
  }
  return changed;
}

int32_t CountPossibleMoves(const Match3Board& board) {
  const int32_t count = board.columns * board.rows;
  // The passes below only set marks, so old ones must go first. A cell reached by several moves
  // counts once: the result is a number of cells, not of moves.
  for (int32_t i = 0; i < count; ++i) board.cells[i].hintMark = 0;
  const bool shifting = (board.moveFlags & kMoveShift) != 0;
  const bool oneCell = (board.moveFlags & kMoveOneCell) != 0;
  if ((board.moveFlags & kMoveSwap) != 0 || (shifting && oneCell)) {
    for (int32_t row = 0; row < board.rows; ++row) {
      for (int32_t column = 0; column < board.columns; ++column) {
        const int32_t p = row * board.columns + column;
        // Taking only the right and lower neighbours visits each pair once.
        if (column + 1 < board.columns) MarkNeighbourPair(board, p, p + 1);
        if (row + 1 < board.rows) MarkNeighbourPair(board, p, p + board.columns);
      }
    }
  }
  if (shifting && !oneCell) {
    for (int32_t row = 0; row < board.rows; ++row) MarkLinePairs(board, Line{row, false});
    for (int32_t column = 0; column < board.columns; ++column) MarkLinePairs(board, Line{column, true});
    // A line of three cells or fewer has no rotation that brings its ends into a new line.
    if (board.columns > kLineLength) {
      for (int32_t row = 0; row < board.rows; ++row) MarkLineEnds(board, Line{row, false});
    }
    if (board.rows > kLineLength) {
      for (int32_t column = 0; column < board.columns; ++column) MarkLineEnds(board, Line{column, true});
    }
  }
  int32_t marked = 0;
  for (int32_t i = 0; i < count; ++i) marked += board.cells[i].hintMark != 0 ? 1 : 0;
  return marked;
}

bool IsShiftAccepted(const Match3Board& board, int32_t column, int32_t row, int32_t n, int32_t need) {
  Line line{};
  if (!ShiftedLine(board, column, row, &line)) return false;
  const int32_t length = line.Length(board);
  for (int32_t position = 0; position < length; ++position) {
    // Each position is tried with the gem the shift would bring: with n = -1 in a line of 6,
    // position 0 takes that of position 5. The scan gets the same n, so the neighbours are read
    // shifted alike.
    const uint16_t kind = line.At(board, TrueModulo(position + n, length)).kind;
    if (HasLineAlong(board, line, position, n, need, kind, kNoStopCell, kNoStopCell)) return true;
    // The crossing line through the position does not move.
    const Line crossing{position, !line.alongColumn};
    if (HasLineAlong(board, crossing, line.fixed, 0, need, kind, kNoStopCell, kNoStopCell)) return true;
  }
  return false;
}

void RotateLine(const Match3Board& board, int32_t column, int32_t row, int32_t n) {
  Line line{};
  if (!ShiftedLine(board, column, row, &line)) return;
  const int32_t length = line.Length(board);
  // An n of -3 in a line of 5 becomes 2 steps; 1 2 3 4 5 then turns into 2 1 3 4 5, 2 1 5 4 3 and
  // at last 3 4 5 1 2.
  const int32_t steps = TrueModulo(n, length);
  if (steps == 0) return;
  // Position i takes the gem of position i + steps: three reversals, no second buffer.
  ReverseLine(board, line, 0, steps - 1);
  ReverseLine(board, line, steps, length - 1);
  ReverseLine(board, line, 0, length - 1);
}

uint16_t RemoveMostFrequentGem(const Match3Board& board, int32_t* removed) {
  // kindCount is a byte, so the offsets counted stay below 255 and fit the array.
  int32_t counts[256] = {};
  const int32_t cellCount = board.columns * board.rows;
  for (int32_t i = 0; i < cellCount; ++i) {
    const int32_t offset = board.cells[i].kind - board.firstKind;
    if (offset >= 0 && offset < board.kindCount) ++counts[offset];
  }
  int32_t best = 0;
  for (int32_t k = 1; k < board.kindCount; ++k) {
    if (counts[k] > counts[best]) best = k;
  }
  *removed = counts[best];
  if (counts[best] == 0) return kNoGemKind;
  const uint16_t kind = static_cast<uint16_t>(board.firstKind + best);
  for (int32_t i = 0; i < cellCount; ++i) {
    // The state is not asked, so moving gems are counted and marked as well; the next
    // CollapseAndRefill deals new gems for them.
    if (board.cells[i].kind == kind) board.cells[i].state = kCellMarked;
  }
  return kind;
}

}  // namespace match3
