#pragma once
// A breadth-first solver of tile-puzzle boards that uses only the moves the player has on the
// stage: slides into the gap, row and column turns by one, swaps of two pieces; quarter turns and
// flips are undone per piece. Boards up to 3 x 3.
#include <cstdint>
#include <unordered_map>
#include <string>
#include <vector>

#include "Pelago/JigsawBoard.h"

namespace pelago_test {

struct SolverMove {
  enum Kind { kSlide, kTurnRow, kTurnColumn, kSwap, kTurnPiece, kFlipPiece } kind;
  int32_t a;  // the cell clicked (slide, turn, flip), the row or column, the first cell swapped
  int32_t b;  // the turn's amount (+1 or -1), the second cell swapped
};

class JigsawSolver {
 public:
  // Every arrangement the stage's moves reach from the board in order.
  JigsawSolver(int32_t columns, int32_t rows, uint16_t gapId, uint16_t flags);

  // The moves that put these pieces back in order; false when the stage's moves cannot.
  bool Solve(const TilePiece* pieces, std::vector<SolverMove>* moves) const;
  size_t ReachableCount() const { return m_Parents.size(); }

 private:
  struct Step {
    std::string parent;
    SolverMove move;  // from the arrangement towards its parent
  };
  std::vector<std::pair<std::string, SolverMove>> Neighbours(const std::string& ids) const;

  int32_t m_Columns, m_Rows;
  uint16_t m_GapId, m_Flags;
  std::unordered_map<std::string, Step> m_Parents;
  std::string m_Home;
};

// The pieces after one move of the solver, as the level's rules make it.
void ApplySolverMove(const JigsawBoard& board, const SolverMove& move);

}  // namespace pelago_test
