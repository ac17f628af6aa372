/*
 * Searches outward from the starting layout, one move further at a time, so the first solved
 * layout taken from the queue has the fewest moves. Each layout is itself the key in the map of
 * reached ones, which serves both to skip repeats and to trace the way back.
 */
#include "SlidingSolver.h"

#include <cstddef>
#include <map>
#include <queue>
#include <utility>

namespace play_test {
namespace {

using Layout = std::vector<int32_t>;

bool Solved(const SlidingPuzzle& puzzle, const Layout& layout) {
  for (size_t i = 0; i < layout.size(); ++i) {
    // An empty target cell (-1) fails before it could be used as an index.
    if (puzzle.targets[i] && (layout[i] < 0 || !puzzle.key[static_cast<size_t>(layout[i])])) return false;
  }
  return true;
}

// The layout with the block moved one cell, or false when it does not fit there.
bool Moved(const SlidingPuzzle& puzzle, const Layout& layout, int32_t block, int32_t dx, int32_t dy, Layout* next) {
  *next = layout;
  // The block is lifted whole before it is set down, so its own cells don't block it: 0 0 -1 moved
  // right becomes -1 0 0.
  for (size_t i = 0; i < layout.size(); ++i) {
    if (layout[i] == block) (*next)[i] = -1;
  }
  for (int32_t i = 0; i < static_cast<int32_t>(layout.size()); ++i) {
    if (layout[static_cast<size_t>(i)] != block) continue;
    const int32_t column = i % puzzle.columns + dx, row = i / puzzle.columns + dy;
    // Without the column test, cell 3 of a four-column board would move right into cell 4, on the
    // next row.
    if (column < 0 || column >= puzzle.columns || row < 0 || row >= puzzle.rows) return false;
    int32_t& to = (*next)[static_cast<size_t>(row * puzzle.columns + column)];
    if (to >= 0) return false;
    to = block;
  }
  return true;
}

}  // namespace

bool SolveSliding(const SlidingPuzzle& puzzle, std::vector<SlidingMove>* moves) {
  struct Step {
    Layout from;
    SlidingMove move;
  };
  // The start's move is a filler; the walk back stops before reading it.
  std::map<Layout, Step> reached{{puzzle.blocks, Step{{}, {-1, 0, 0}}}};
  std::queue<Layout> open;
  open.push(puzzle.blocks);
  while (!open.empty()) {
    const Layout layout = open.front();
    open.pop();
    if (Solved(puzzle, layout)) {
      moves->clear();
      for (Layout at = layout; at != puzzle.blocks;) {
        const Step& step = reached.at(at);
        // The walk runs from the solution to the start, so each move goes in front.
        moves->insert(moves->begin(), step.move);
        at = step.from;
      }
      return true;
    }
    for (int32_t cell = 0; cell < static_cast<int32_t>(layout.size()); ++cell) {
      const int32_t block = layout[static_cast<size_t>(cell)];
      // Each block once, from its first cell.
      bool first = block >= 0;
      for (int32_t before = 0; first && before < cell; ++before) first = layout[static_cast<size_t>(before)] != block;
      if (!first) continue;
      const size_t b = static_cast<size_t>(block);
      for (const auto [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
        if ((dx != 0 && !puzzle.sideways[b]) || (dy != 0 && !puzzle.upDown[b])) continue;
        Layout next;
        if (!Moved(puzzle, layout, block, dx, dy, &next) || reached.count(next) != 0) continue;
        // Marked when queued, so a later, no shorter way to the same layout is dropped.
        reached.emplace(next, Step{layout, {cell, dx, dy}});
        open.push(next);
      }
    }
  }
  return false;
}

}  // namespace play_test
