#pragma once
// The player's way out of a sliding-block board as it shows: the shortest run of one-cell block
// moves that covers every target cell with a key block, found by a breadth-first search.
#include <cstdint>
#include <vector>

namespace play_test {

struct SlidingPuzzle {
  int32_t columns = 0;
  int32_t rows = 0;
  // columns x rows, row 0 at the top: the block on each cell, -1 for an empty one.
  std::vector<int32_t> blocks;
  // By block: whether it goes sideways, up and down, and carries the key.
  std::vector<bool> sideways, upDown, key;
  // columns x rows: the cells the key blocks must cover.
  std::vector<bool> targets;
};

struct SlidingMove {
  int32_t cell;  // a cell of the block before the move
  int32_t dx, dy;
};

// False when no run of moves solves the board; an empty run when it is solved already.
bool SolveSliding(const SlidingPuzzle& puzzle, std::vector<SlidingMove>* moves);

}  // namespace play_test
