#pragma once
// The rules of the tile-puzzle board as plain functions over a view of its pieces, so that the
// level and its tests share them: the solved test, the moves, the drags' line slides and turns,
// and the shuffle by random legal moves. Cells are numbered column + row x columns, row 0 at the
// top.
#include <cstdint>

struct RandomState;

// The same six bytes in memory and in the saved block.
struct TilePiece {
  uint16_t id;        // the picture cell the piece shows: its home cell
  uint8_t flipped;    // non-zero: the back picture
  uint8_t turns;      // quarter turns, 0 to 3
  uint8_t moveFlags;  // set while pressing: kMoveUp, kMoveDown, kMoveLeft, kMoveRight
  uint8_t reserved;
};

constexpr uint16_t kNoGap = 0xFFFF;
constexpr int32_t kNoCell = -1;

// The move kinds a stage allows.
constexpr uint16_t kJigsawSlide = 0x1;
constexpr uint16_t kJigsawHorizontal = 0x2;
constexpr uint16_t kJigsawVertical = 0x4;
constexpr uint16_t kJigsawShift = 0x8;
constexpr uint16_t kJigsawSwap = 0x10;
constexpr uint16_t kJigsawTurn = 0x20;
constexpr uint16_t kJigsawFlip = 0x40;
constexpr uint16_t kJigsawAllMoves = 0x7F;

// Where the gap lies beside a cell, and the pieces a press marks to follow a drag.
constexpr uint8_t kMoveUp = 1;
constexpr uint8_t kMoveDown = 2;
constexpr uint8_t kMoveLeft = 4;
constexpr uint8_t kMoveRight = 8;

struct JigsawBoard {
  TilePiece* pieces;  // columns x rows
  int32_t columns;
  int32_t rows;
  uint16_t gapId;  // kNoGap: the board has no gap
  uint16_t flags;
};

// How a shuffle ended.
enum class ShuffleOutcome {
  kShuffled,
  kNotShuffled,   // no move kind applies, or no moves per batch: the board stays in order
  kAlwaysSolved,  // every batch of the cap left the board solved
};

// Batches a shuffle makes at most before it gives up on a board that keeps ending solved.
constexpr int32_t kMaxShuffleBatches = 64;

namespace jigsaw {

int32_t CellCount(const JigsawBoard& board);
// Every cell but the gap's home cell holds its own piece, not flipped and not turned.
bool IsSolved(const JigsawBoard& board);
// The cell holding the gap (columns outer, rows inner), kNoCell when there is none.
int32_t FindGap(const JigsawBoard& board);
bool IsGap(const JigsawBoard& board, int32_t cell);
// Piece i in cell i, every other byte 0.
void PutPiecesHome(const JigsawBoard& board);
// The sides of the cell on which the gap lies.
uint8_t GapNeighbours(const JigsawBoard& board, int32_t column, int32_t row);

// The piece of (column, row) into the gap beside it: with the vertical kind above then below,
// with the horizontal kind left then right. The cell the piece went to, kNoCell when none.
int32_t SlideToGap(const JigsawBoard& board, int32_t column, int32_t row);
void SwapPieces(const JigsawBoard& board, int32_t a, int32_t b);
void TurnPiece(const JigsawBoard& board, int32_t cell);
void FlipPiece(const JigsawBoard& board, int32_t cell);
// The column's piece of row j goes to row (j + amount) mod rows, any amount; the row's piece of
// column j to column (j + amount) mod columns.
void TurnColumn(const JigsawBoard& board, int32_t column, int32_t amount);
void TurnRow(const JigsawBoard& board, int32_t row, int32_t amount);
// A drag along the gap's line: the pieces between the gap and the pressed cell each move one cell
// towards the gap, which ends in the pressed cell. dx or dy (-1 or 1) is the drag's direction;
// false when the pressed cell does not lie on that side of the gap in its line.
bool SlideLineToGap(const JigsawBoard& board, int32_t gapCell, int32_t pressedCell, int32_t dx, int32_t dy);
// Marks the pieces a press on a cell that is not beside the gap drags along: in the pressed
// column from the top and from the bottom, in the pressed row from the left and from the right,
// from the first cell beside the gap up to the pressed cell.
void MarkChains(const JigsawBoard& board, int32_t column, int32_t row);

// Whether a shuffle of the board can make any move.
bool HasShuffleMove(const JigsawBoard& board);
// From the pieces in order, batches of movesPerBatch random legal moves until the board is not
// solved. The draws follow the rules' order, so a seeded generator gives a known board.
ShuffleOutcome Shuffle(const JigsawBoard& board, uint32_t movesPerBatch, RandomState* random);

}  // namespace jigsaw
