/*
 * Searches a tile board outwards from its solved order, then answers solve requests by lookup. The
 * constructor runs a breadth-first search over arrangements, each a string with one piece id byte
 * per cell, and keeps for each one its parent and the move that leads back to it. Solve turns a
 * board into such a string, undoes turns and flips, then follows the parents until it reaches the
 * home string. ApplySolverMove carries out one of the resulting moves on a board through the
 * jigsaw functions.
 */
#include "JigsawSolver.h"

#include <deque>

namespace pelago_test {

namespace {

int32_t GapOf(const std::string& ids, uint16_t gapId) {
  for (size_t i = 0; i < ids.size(); ++i) {
    // The cast keeps an id above 127 from comparing as a negative number where char is signed.
    if (static_cast<uint8_t>(ids[i]) == gapId) return static_cast<int32_t>(i);
  }
  return -1;
}

}  // namespace

JigsawSolver::JigsawSolver(int32_t columns, int32_t rows, uint16_t gapId, uint16_t flags)
    : m_Columns(columns), m_Rows(rows), m_GapId(gapId), m_Flags(flags) {
  for (int32_t i = 0; i < columns * rows; ++i) m_Home.push_back(static_cast<char>(i));
  // Home is its own parent, which marks it as visited; Solve stops there, so this placeholder move
  // is never handed out.
  m_Parents[m_Home] = {m_Home, {SolverMove::kSlide, -1, -1}};
  std::deque<std::string> queue{m_Home};
  while (!queue.empty()) {
    const std::string ids = queue.front();
    queue.pop_front();
    for (auto& [next, back] : Neighbours(ids)) {
      // The queue reaches an arrangement first by the fewest moves, so later ways to it are
      // dropped.
      if (m_Parents.count(next) != 0) continue;
      m_Parents[next] = {ids, back};
      queue.push_back(next);
    }
  }
}

// Each arrangement one move away, with the move that leads back.
std::vector<std::pair<std::string, SolverMove>> JigsawSolver::Neighbours(const std::string& ids) const {
  std::vector<std::pair<std::string, SolverMove>> out;
  const int32_t gap = m_GapId != kNoGap ? GapOf(ids, m_GapId) : -1;
  if ((m_Flags & kJigsawSlide) != 0 && gap >= 0) {
    const int32_t column = gap % m_Columns, row = gap / m_Columns;
    std::vector<int32_t> beside;
    if ((m_Flags & kJigsawVertical) != 0 && row > 0) beside.push_back(gap - m_Columns);
    if ((m_Flags & kJigsawVertical) != 0 && row < m_Rows - 1) beside.push_back(gap + m_Columns);
    if ((m_Flags & kJigsawHorizontal) != 0 && column > 0) beside.push_back(gap - 1);
    if ((m_Flags & kJigsawHorizontal) != 0 && column < m_Columns - 1) beside.push_back(gap + 1);
    for (int32_t cell : beside) {
      std::string next = ids;
      std::swap(next[cell], next[gap]);
      // The piece now in the gap's old cell slides back.
      out.push_back({next, {SolverMove::kSlide, gap, 0}});
    }
  }
  if ((m_Flags & kJigsawShift) != 0 && (m_Flags & kJigsawSlide) != 0) {
    for (int32_t amount : {1, -1}) {
      for (int32_t row = 0; (m_Flags & kJigsawHorizontal) != 0 && row < m_Rows; ++row) {
        std::string next = ids;
        for (int32_t c = 0; c < m_Columns; ++c) {
          // Adding m_Columns keeps the remainder from going negative: with three columns and
          // amount -1, column 0 goes to (0 - 1 + 3) % 3 = 2. The stored move takes the opposite
          // amount to undo this.
          next[row * m_Columns + ((c + amount + m_Columns) % m_Columns)] = ids[row * m_Columns + c];
        }
        out.push_back({next, {SolverMove::kTurnRow, row, -amount}});
      }
      for (int32_t column = 0; (m_Flags & kJigsawVertical) != 0 && column < m_Columns; ++column) {
        std::string next = ids;
        for (int32_t r = 0; r < m_Rows; ++r) {
          next[((r + amount + m_Rows) % m_Rows) * m_Columns + column] = ids[r * m_Columns + column];
        }
        out.push_back({next, {SolverMove::kTurnColumn, column, -amount}});
      }
    }
  }
  if ((m_Flags & kJigsawSwap) != 0) {
    for (int32_t a = 0; a < m_Columns * m_Rows; ++a) {
      for (int32_t b = a + 1; b < m_Columns * m_Rows; ++b) {
        // The gap takes no part in swaps; on a board without one, gap is -1 and excludes no cell.
        if (a == gap || b == gap) continue;
        std::string next = ids;
        std::swap(next[a], next[b]);
        out.push_back({next, {SolverMove::kSwap, a, b}});
      }
    }
  }
  return out;
}

// The moves are meant for use only on true: a refusal at a later cell leaves those already
// gathered in the list.
bool JigsawSolver::Solve(const TilePiece* pieces, std::vector<SolverMove>* moves) const {
  moves->clear();
  const int32_t n = m_Columns * m_Rows;
  std::string ids;
  for (int32_t i = 0; i < n; ++i) ids.push_back(static_cast<char>(pieces[i].id));
  auto found = m_Parents.find(ids);
  if (found == m_Parents.end()) return false;
  // Turns and flips stay with their pieces: undone first, in the cells the pieces hold now.
  for (int32_t cell = 0; cell < n; ++cell) {
    if (pieces[cell].id == m_GapId) continue;
    if (pieces[cell].turns != 0 && (m_Flags & kJigsawTurn) == 0) return false;
    if (pieces[cell].flipped != 0 && (m_Flags & kJigsawFlip) == 0) return false;
    // Four quarter turns make a whole one: a piece with turns 1 gets three moves, with 3 it gets
    // one, with 0 none.
    for (int32_t k = pieces[cell].turns; k != 0 && k < 4; ++k) moves->push_back({SolverMove::kTurnPiece, cell, 0});
    if (pieces[cell].flipped != 0) moves->push_back({SolverMove::kFlipPiece, cell, 0});
  }
  while (found->first != m_Home) {
    moves->push_back(found->second.move);
    found = m_Parents.find(found->second.parent);
  }
  return true;
}

void ApplySolverMove(const JigsawBoard& board, const SolverMove& move) {
  switch (move.kind) {
    case SolverMove::kSlide:
      // The cell index is split into column and row: cell 5 of a three-column board is column 2,
      // row 1.
      jigsaw::SlideToGap(board, move.a % board.columns, move.a / board.columns);
      break;
    case SolverMove::kTurnRow:
      jigsaw::TurnRow(board, move.a, move.b);
      break;
    case SolverMove::kTurnColumn:
      jigsaw::TurnColumn(board, move.a, move.b);
      break;
    case SolverMove::kSwap:
      jigsaw::SwapPieces(board, move.a, move.b);
      break;
    case SolverMove::kTurnPiece:
      jigsaw::TurnPiece(board, move.a);
      break;
    case SolverMove::kFlipPiece:
      jigsaw::FlipPiece(board, move.a);
      break;
  }
}

}  // namespace pelago_test
