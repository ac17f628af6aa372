/*
 * Finds a match-3 move by trial: FindLineSwap exchanges neighbouring cells on a working copy, asks
 * InLine about the two cells that changed, and puts them back before the next try.
 */
#include "Match3Solver.h"

#include <cstddef>

namespace play_test {
namespace {

// Whether the cell lies in a run of three or more along its row or its column.
bool InLine(const std::vector<uint16_t>& kinds, int32_t columns, int32_t rows, int32_t cell) {
  const int32_t column = cell % columns, row = cell / columns;
  const uint16_t kind = kinds[static_cast<size_t>(cell)];
  auto at = [&](int32_t c, int32_t r) { return kinds[static_cast<size_t>(r * columns + c)]; };
  // The cell counts itself once in each direction: two equal gems to its left and one to its right
  // make across 4.
  int32_t across = 1, down = 1;
  for (int32_t c = column - 1; c >= 0 && at(c, row) == kind; --c) ++across;
  for (int32_t c = column + 1; c < columns && at(c, row) == kind; ++c) ++across;
  for (int32_t r = row - 1; r >= 0 && at(column, r) == kind; --r) ++down;
  for (int32_t r = row + 1; r < rows && at(column, r) == kind; ++r) ++down;
  return across >= 3 || down >= 3;
}

}  // namespace

bool FindLineSwap(const std::vector<uint16_t>& kinds, int32_t columns, int32_t rows, std::pair<int32_t, int32_t>* swap) {
  std::vector<uint16_t> tried = kinds;
  for (int32_t a = 0; a < columns * rows; ++a) {
    // The right and the lower neighbour: every swap once.
    const int32_t neighbours[] = {a % columns + 1 < columns ? a + 1 : -1, a / columns + 1 < rows ? a + columns : -1};
    for (int32_t b : neighbours) {
      // Exchanging equal kinds changes nothing, so a line already on the board would pass for a
      // move.
      if (b < 0 || tried[static_cast<size_t>(a)] == tried[static_cast<size_t>(b)]) continue;
      std::swap(tried[static_cast<size_t>(a)], tried[static_cast<size_t>(b)]);
      // Either gem may complete a line at its new place, so both cells are asked.
      const bool line = InLine(tried, columns, rows, a) || InLine(tried, columns, rows, b);
      std::swap(tried[static_cast<size_t>(a)], tried[static_cast<size_t>(b)]);
      if (line) {
        *swap = {a, b};
        return true;
      }
    }
  }
  return false;
}

}  // namespace play_test
