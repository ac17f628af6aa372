/*
 * Moves, turns and flips the pieces of a grid, tells whether it is solved and shuffles it. The
 * pieces lie row by row in an array behind the board's pointer, so functions that take a const
 * board still change them. Shuffle puts every piece home, works out which move types the board's
 * flags and size permit, and applies random ones in batches until the board is no longer solved.
 * The shuffling loops draw again until a move fits, so they end only because ApplicableMoves has
 * ruled out types that never could.
 */
#include "Pelago/JigsawBoard.h"

#include "Pelago/Match3Board.h"
#include "TarnelUtils/UtilsRandom.h"

namespace {

using match3::TrueModulo;

// A choice among n: the integer part of r x n / 2^32.
int32_t Choice(RandomState* random, int32_t n) {
  // The product needs 64 bits; its upper half is a number from 0 to n - 1. For r = 0xC0000000 and
  // n = 4 it is 3.
  return static_cast<int32_t>((uint64_t{NextRandom(random)} * static_cast<uint32_t>(n)) >> 32);
}

// On a board of 5 columns, column 2 of row 3 is cell 17.
int32_t Cell(const JigsawBoard& board, int32_t column, int32_t row) { return column + row * board.columns; }

bool Has(const JigsawBoard& board, uint16_t flag) { return (board.flags & flag) != 0; }

// Which move types a shuffle can draw on this board; the draws ask again until one applies.
struct ShuffleMoves {
  bool slide;  // type 0 through the gap
  bool shift;  // type 0 through row and column turns, when the gap does not take it
  bool swap;
  bool turn;
  bool flip;
};

// Offers a type only if it can be carried out, since the loops in ShuffleSlide and ShuffleSwap
// have no other way to end. A gap on a board with the slide flag takes type 0 for itself, and row
// and column turns are then not drawn.
ShuffleMoves ApplicableMoves(const JigsawBoard& board) {
  ShuffleMoves moves{};
  const bool gapTakesSlide = board.gapId != kNoGap && Has(board, kJigsawSlide);
  if (gapTakesSlide) {
    // The gap needs a neighbour along a permitted direction, so a single row with only the
    // vertical flag does not qualify.
    moves.slide = (Has(board, kJigsawHorizontal) && board.columns > 1) || (Has(board, kJigsawVertical) && board.rows > 1);
  } else {
    moves.shift = Has(board, kJigsawShift) && (Has(board, kJigsawHorizontal) || Has(board, kJigsawVertical));
  }
  // The gap cannot take part in a swap: two cells with a gap leave one free piece, and ShuffleSwap
  // would look for a partner forever.
  const int32_t free = jigsaw::CellCount(board) - (board.gapId != kNoGap ? 1 : 0);
  moves.swap = Has(board, kJigsawSwap) && free >= 2;
  moves.turn = Has(board, kJigsawTurn);
  moves.flip = Has(board, kJigsawFlip);
  return moves;
}

// Swaps the gap with a random neighbour and draws again when the direction is not permitted or
// leaves the board. With the gap in the last corner of a 3 x 3 board, only the draws 0 (up) and 2
// (left) can succeed.
void ShuffleSlide(const JigsawBoard& board, RandomState* random) {
  const int32_t gap = jigsaw::FindGap(board);
  const int32_t column = gap % board.columns;
  const int32_t row = gap / board.columns;
  for (;;) {
    switch (Choice(random, 4)) {
      case 0:
        if (Has(board, kJigsawVertical) && row > 0) return jigsaw::SwapPieces(board, gap, gap - board.columns);
        break;
      case 1:
        if (Has(board, kJigsawVertical) && row < board.rows - 1) return jigsaw::SwapPieces(board, gap, gap + board.columns);
        break;
      case 2:
        if (Has(board, kJigsawHorizontal) && column > 0) return jigsaw::SwapPieces(board, gap, gap - 1);
        break;
      default:
        if (Has(board, kJigsawHorizontal) && column < board.columns - 1) return jigsaw::SwapPieces(board, gap, gap + 1);
        break;
    }
  }
}

// False when the drawn sub-type needs a kind the stage lacks: a new move type is drawn then.
bool ShuffleShift(const JigsawBoard& board, RandomState* random) {
  // Draws 0 and 1 stand for a column turn, 2 and 3 for a row turn.
  if (Choice(random, 4) < 2) {
    if (!Has(board, kJigsawVertical)) return false;
    const int32_t column = Choice(random, board.columns);
    // The amount is drawn over the columns, not the rows, as the game always drew it.
    const int32_t amount = 1 + Choice(random, board.columns - 1);
    jigsaw::TurnColumn(board, column, amount);
    return true;
  }
  if (!Has(board, kJigsawHorizontal)) return false;
  const int32_t row = Choice(random, board.rows);
  const int32_t amount = 1 + Choice(random, board.rows - 1);
  jigsaw::TurnRow(board, row, amount);
  return true;
}

void ShuffleSwap(const JigsawBoard& board, RandomState* random) {
  const int32_t n = jigsaw::CellCount(board);
  for (;;) {
    const int32_t a = Choice(random, n);
    const int32_t b = Choice(random, n);
    // The gap stays where it is: the player can never pick it to swap it back.
    if (a != b && !jigsaw::IsGap(board, a) && !jigsaw::IsGap(board, b)) return jigsaw::SwapPieces(board, a, b);
  }
}

// Draws one of four types until one applies. At least one member of moves has to be set or the
// loop would not end; Shuffle makes sure of it with HasShuffleMove.
void ShuffleMove(const JigsawBoard& board, const ShuffleMoves& moves, RandomState* random) {
  const int32_t n = jigsaw::CellCount(board);
  for (;;) {
    switch (Choice(random, 4)) {
      case 0:
        if (moves.slide) return ShuffleSlide(board, random);
        // A refused sub-type falls through to a new draw of the move type. This ends because shift
        // is set only when one of the two directions is permitted.
        if (moves.shift && ShuffleShift(board, random)) return;
        break;
      case 1:
        if (moves.swap) return ShuffleSwap(board, random);
        break;
      case 2:
        if (moves.turn) return jigsaw::TurnPiece(board, Choice(random, n));
        break;
      default:
        if (moves.flip) return jigsaw::FlipPiece(board, Choice(random, n));
        break;
    }
  }
}

// Along a walk of steps cells from (column, row): from the first cell that has the gap on side
// onward, every cell gets side as its move flag.
void MarkRun(const JigsawBoard& board, int32_t column, int32_t row, int32_t dc, int32_t dr, int32_t steps,
             uint8_t side) {
  // Once on, marking stays on to the end of the walk. With the gap at row 1, a walk down from row
  // 0 for kMoveUp starts marking at row 2.
  bool marking = false;
  for (int32_t k = 0; k < steps; ++k, column += dc, row += dr) {
    marking = marking || (jigsaw::GapNeighbours(board, column, row) & side) != 0;
    // Adds to the flags already there and clears none; old marks have to be removed before a new
    // marking.
    if (marking) board.pieces[Cell(board, column, row)].moveFlags |= side;
  }
}

}  // namespace

namespace jigsaw {

int32_t CellCount(const JigsawBoard& board) { return board.columns * board.rows; }

// Skips the cell where the gap belongs: when every other cell holds its own piece, the gap can
// only be there. Its turns and flip therefore do not count.
bool IsSolved(const JigsawBoard& board) {
  for (int32_t i = 0; i < CellCount(board); ++i) {
    if (i == board.gapId) continue;
    const TilePiece& piece = board.pieces[i];
    if (piece.id != i || piece.flipped != 0 || piece.turns != 0) return false;
  }
  return true;
}

int32_t FindGap(const JigsawBoard& board) {
  if (board.gapId == kNoGap) return kNoCell;
  for (int32_t column = 0; column < board.columns; ++column) {
    for (int32_t row = 0; row < board.rows; ++row) {
      if (IsGap(board, Cell(board, column, row))) return Cell(board, column, row);
    }
  }
  return kNoCell;
}

// Does not check the range of cell, so GapNeighbours and SlideToGap test for the board's edge
// before they ask.
bool IsGap(const JigsawBoard& board, int32_t cell) {
  return board.gapId != kNoGap && board.pieces[cell].id == board.gapId;
}

// Clears turns, flips and move flags as well, and gives the gap its cell like any piece.
void PutPiecesHome(const JigsawBoard& board) {
  for (int32_t i = 0; i < CellCount(board); ++i) board.pieces[i] = TilePiece{static_cast<uint16_t>(i), 0, 0, 0, 0};
}

// The flag names the side on which the gap lies, which is the way this piece could move: a gap in
// the row above gives kMoveUp.
uint8_t GapNeighbours(const JigsawBoard& board, int32_t column, int32_t row) {
  uint8_t sides = 0;
  if (row > 0 && IsGap(board, Cell(board, column, row - 1))) sides |= kMoveUp;
  if (row < board.rows - 1 && IsGap(board, Cell(board, column, row + 1))) sides |= kMoveDown;
  if (column > 0 && IsGap(board, Cell(board, column - 1, row))) sides |= kMoveLeft;
  if (column < board.columns - 1 && IsGap(board, Cell(board, column + 1, row))) sides |= kMoveRight;
  return sides;
}

// Moves the piece into an adjoining gap if the flags permit that direction. Returns the cell the
// piece went to, or kNoCell with the board unchanged.
int32_t SlideToGap(const JigsawBoard& board, int32_t column, int32_t row) {
  const int32_t cell = Cell(board, column, row);
  int32_t target = kNoCell;
  if (Has(board, kJigsawVertical)) {
    if (row > 0 && IsGap(board, cell - board.columns)) target = cell - board.columns;
    else if (row < board.rows - 1 && IsGap(board, cell + board.columns)) target = cell + board.columns;
  }
  if (target == kNoCell && Has(board, kJigsawHorizontal)) {
    if (column > 0 && IsGap(board, cell - 1)) target = cell - 1;
    else if (column < board.columns - 1 && IsGap(board, cell + 1)) target = cell + 1;
  }
  if (target != kNoCell) SwapPieces(board, cell, target);
  return target;
}

void SwapPieces(const JigsawBoard& board, int32_t a, int32_t b) {
  const TilePiece piece = board.pieces[a];
  board.pieces[a] = board.pieces[b];
  board.pieces[b] = piece;
}

void TurnPiece(const JigsawBoard& board, int32_t cell) {
  // The mask keeps turns within 0 to 3, so a fourth turn brings the piece back to 0.
  board.pieces[cell].turns = static_cast<uint8_t>((board.pieces[cell].turns + 1) & 3);
}

void FlipPiece(const JigsawBoard& board, int32_t cell) {
  board.pieces[cell].flipped = board.pieces[cell].flipped != 0 ? 0 : 1;
}

// One cell at a time, with no scratch memory: boards are at most 255 cells a side.
void TurnColumn(const JigsawBoard& board, int32_t column, int32_t amount) {
  // Each round moves the column down by one and brings the last piece to the top: A B C becomes C
  // A B. An amount equal to the number of rows changes nothing.
  const int32_t step = TrueModulo(amount, board.rows);
  for (int32_t k = 0; k < step; ++k) {
    const TilePiece last = board.pieces[Cell(board, column, board.rows - 1)];
    for (int32_t row = board.rows - 1; row > 0; --row) {
      board.pieces[Cell(board, column, row)] = board.pieces[Cell(board, column, row - 1)];
    }
    board.pieces[Cell(board, column, 0)] = last;
  }
}

// Works like TurnColumn, but towards higher columns, with the last piece coming back at column 0.
void TurnRow(const JigsawBoard& board, int32_t row, int32_t amount) {
  const int32_t step = TrueModulo(amount, board.columns);
  for (int32_t k = 0; k < step; ++k) {
    const TilePiece last = board.pieces[Cell(board, board.columns - 1, row)];
    for (int32_t column = board.columns - 1; column > 0; --column) {
      board.pieces[Cell(board, column, row)] = board.pieces[Cell(board, column - 1, row)];
    }
    board.pieces[Cell(board, 0, row)] = last;
  }
}

// Moves every piece from the pressed cell up to the gap by one cell along the drag, leaving the
// gap at the pressed cell. One of dx and dy has to be 1 or -1 and the other 0. The board's
// direction flags are not looked at here, so that check is left to the caller.
bool SlideLineToGap(const JigsawBoard& board, int32_t gapCell, int32_t pressedCell, int32_t dx, int32_t dy) {
  int32_t column = gapCell % board.columns;
  int32_t row = gapCell / board.columns;
  const int32_t pressedColumn = pressedCell % board.columns;
  const int32_t pressedRow = pressedCell / board.columns;
  // The pressed cell must lie behind the gap, against the drag.
  const bool behind = dx != 0 ? pressedRow == row && (pressedColumn - column) * dx < 0
                              : pressedColumn == column && (pressedRow - row) * dy < 0;
  if (!behind) return false;
  // Walks the gap backwards: with the gap in column 3, the press in column 1 and dx 1, it swaps 3
  // with 2, then 2 with 1. The check above ensures that the walk meets the pressed cell.
  while (Cell(board, column, row) != pressedCell) {
    const int32_t from = Cell(board, column, row);
    column -= dx;
    row -= dy;
    SwapPieces(board, from, Cell(board, column, row));
  }
  return true;
}

// Walks from each of the four edges up to and including the given cell, so only pieces between the
// gap and that cell, itself included, are marked. For row 2 of 5, the walk down covers rows 0 to 2
// and the walk up rows 4 to 2.
void MarkChains(const JigsawBoard& board, int32_t column, int32_t row) {
  MarkRun(board, column, 0, 0, 1, row + 1, kMoveUp);
  MarkRun(board, column, board.rows - 1, 0, -1, board.rows - row, kMoveDown);
  MarkRun(board, 0, row, 1, 0, column + 1, kMoveLeft);
  MarkRun(board, board.columns - 1, row, -1, 0, board.columns - column, kMoveRight);
}

bool HasShuffleMove(const JigsawBoard& board) {
  const ShuffleMoves moves = ApplicableMoves(board);
  return moves.slide || moves.shift || moves.swap || moves.turn || moves.flip;
}

// The pieces are put home even when nothing can be shuffled, so kNotShuffled leaves a solved
// board.
ShuffleOutcome Shuffle(const JigsawBoard& board, uint32_t movesPerBatch, RandomState* random) {
  PutPiecesHome(board);
  if (board.flags == 0 || movesPerBatch == 0 || !HasShuffleMove(board)) return ShuffleOutcome::kNotShuffled;
  const ShuffleMoves moves = ApplicableMoves(board);
  for (int32_t batch = 0; batch < kMaxShuffleBatches; ++batch) {
    for (uint32_t k = 0; k < movesPerBatch; ++k) ShuffleMove(board, moves, random);
    // Random moves can cancel out, as when one piece is flipped twice, so a batch may end solved.
    // The next batch goes on from there, up to kMaxShuffleBatches.
    if (!IsSolved(board)) return ShuffleOutcome::kShuffled;
  }
  // Reached, for example, by a single cell that can only be flipped, with two moves a batch.
  return ShuffleOutcome::kAlwaysSolved;
}

}  // namespace jigsaw
