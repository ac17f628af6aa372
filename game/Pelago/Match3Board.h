#pragma once
// The rules of the match-3 board, as plain functions over a view of the board, so that the level
// calls them by their own names and tests run them without a world. Cells are indexed
// row x columns + column, row 0 at the top; gems fall toward the last row.
#include <cstdint>

#include "Pelago/MiniGameCharge.h"
#include "TarnelUtils/UtilsRandom.h"

// One cell of the board (also the unit of the saved state).
struct Match3Cell {
  float fallOffset;  // board units above its place at which a falling gem is drawn
  uint16_t kind;     // also the gem's picture
  uint16_t spare;
  int32_t state;     // kCellMoving, kCellAtRest or kCellMarked
  uint8_t hintMark;  // a move from this cell makes a line
  uint8_t spareBytes[3];
};

constexpr int32_t kCellMoving = 0;  // falling or newly dealt
constexpr int32_t kCellAtRest = 1;
constexpr int32_t kCellMarked = 2;  // marked for removal

// Move flags of a stage.
constexpr uint8_t kMoveShift = 1;    // rows and columns can be shifted
constexpr uint8_t kMoveOneCell = 2;  // a shift moves one cell at most
constexpr uint8_t kMoveSwap = 4;     // two neighbouring gems can be swapped

constexpr int32_t kNoStopCell = -1;
constexpr uint16_t kNoGemKind = 0xFFFF;

// The level's mode buttons, after the buttons every mini-game shows.
constexpr int kMatch3ButtonCount = 10;
constexpr int kMatch3ButtonShiftActive = 6;
constexpr int kMatch3ButtonToShift = 7;
constexpr int kMatch3ButtonSwapActive = 8;
constexpr int kMatch3ButtonToSwap = 9;

// The board, the stage fields the rules read and the world's generator; the cells belong to the
// caller.
struct Match3Board {
  Match3Cell* cells;  // columns x rows records
  int32_t columns;
  int32_t rows;
  uint8_t firstKind;
  uint8_t kindCount;  // kinds dealt: firstKind to firstKind + kindCount - 1
  uint8_t moveFlags;
  float cellHeight;
  RandomState* random;
};

namespace match3 {

// value mod modulus in 0 to modulus - 1 for any value, negative or beyond the modulus; 0 for a
// modulus below 1.
int32_t TrueModulo(int32_t value, int32_t modulus);

// A kind of the stage's range drawn from the generator, and the kind after it (wrapping).
uint16_t RandomKind(const Match3Board& board);
uint16_t NextKind(const Match3Board& board, uint16_t kind);

// Reseeds the generator from the clock and deals every cell anew, moving and above its place.
void FillBoard(const Match3Board& board);
// The buttons a deal shows, in the level's kMatch3ButtonCount button bytes: the modes the stage
// allows (swap first), reset, and with reset both charges charging.
void SetDealButtons(uint8_t* buttons, uint8_t moveFlags, bool reset);

// False when the n cells left of (above) the cell all hold kind.
bool AvoidsRunLeft(const Match3Board& board, int32_t column, int32_t row, int32_t n, uint16_t kind);
bool AvoidsRunAbove(const Match3Board& board, int32_t column, int32_t row, int32_t n, uint16_t kind);

// Whether a gem of kind at position x of row y (position y of column x) would complete a line
// of need + 1 along that line; a non-zero shift reads the line as if rotated by it. Scans end at
// the stop cells, at the line's ends and at a resting gem of another kind.
bool HasLineAlongRow(const Match3Board& board, int32_t x, int32_t y, int32_t shift, int32_t need, uint16_t kind,
                     int32_t stop1, int32_t stop2);
bool HasLineAlongColumn(const Match3Board& board, int32_t x, int32_t y, int32_t shift, int32_t need, uint16_t kind,
                        int32_t stop1, int32_t stop2);
bool MakesLine(const Match3Board& board, int32_t x, int32_t y, int32_t need, uint16_t kind, int32_t stop1,
               int32_t stop2);

bool AreNeighbourCells(const Match3Board& board, int32_t a, int32_t b);
// A swap of two different gems that puts one of them in a line.
bool IsSwapAccepted(const Match3Board& board, int32_t a, int32_t b);

// Marks every line; returns the cells newly marked.
int32_t FindLines(const Match3Board& board);
// Lets the resting gems fall into the gaps and deals new gems above them; returns the resting
// gems that moved.
int32_t CollapseAndRefill(const Match3Board& board);
// Every cell in state from gets state to and rests in its place; returns the cells changed.
int32_t SettleCells(const Match3Board& board, int32_t from, int32_t to);
// Sets the hint marks of the cells from which a move makes a line; returns their number.
int32_t CountPossibleMoves(const Match3Board& board);

// A column (row -1) whose row i would hold the gem of row i + n, or a row (column -1) whose column
// i would hold the gem of column i + n: whether any gem then stands in a line.
bool IsShiftAccepted(const Match3Board& board, int32_t column, int32_t row, int32_t n, int32_t need);
// Rotates the line as IsShiftAccepted considers it, moving whole cell records.
void RotateLine(const Match3Board& board, int32_t column, int32_t row, int32_t n);

// Marks every gem of the stage's most frequent kind (the lower kind on a tie); returns that kind
// and its count, or kNoGemKind and 0 when no cell holds a kind of the stage.
uint16_t RemoveMostFrequentGem(const Match3Board& board, int32_t* removed);

}  // namespace match3
