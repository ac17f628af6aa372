#include "MiniGamePlay.h"

#include <vector>

#include "Match3Solver.h"
#include "Pelago/ScreenLayeredLevelMatch3.h"

namespace play_test {

void MiniGamePlay::PlayMatch3() {
  auto* level = dynamic_cast<CScreenLayeredLevelMatch3*>(player.Level());
  ASSERT_NE(level, nullptr);
  const Match3StageRecord* stage = level->CurrentMatch3Stage();
  ASSERT_NE(stage, nullptr);
  const int32_t columns = stage->boardColumns, rows = stage->boardRows;
  auto settled = [&] {
    if (level->m_AnimState != kMatch3Idle || player.State() != kStateLevel) return false;
    for (int32_t i = 0; i < columns * rows; ++i) {
      if (level->m_pCells[i].state != kCellAtRest) return false;
    }
    return true;
  };
  for (int move = 0; move < 100; ++move) {
    player.DismissPopups();
    ASSERT_TRUE(run.FramesUntil([&] { return player.Left(level) || settled(); }, 300)) << "the board did not settle";
    // The target reached, the level leads on by itself.
    if (player.Left(level) || level->m_State == kLevelStateFinished) break;
    std::vector<uint16_t> kinds;
    for (int32_t i = 0; i < columns * rows; ++i) kinds.push_back(level->m_pCells[i].kind);
    std::pair<int32_t, int32_t> swap;
    ASSERT_TRUE(FindLineSwap(kinds, columns, rows, &swap)) << "no move on the board";
    player.Part("swap");
    for (int32_t cell : {swap.first, swap.second}) {
      const auto [x, y] = player.BoardPoint(
          level->m_BoardX + (static_cast<float>(cell % columns) + 0.5f) * level->m_CellWidth,
          level->m_BoardY + (static_cast<float>(cell / columns) + 0.5f) * level->m_CellHeight);
      run.Click(x, y);
    }
    if (move == 0) run.Picture("first");
  }
  EXPECT_GE(level->m_Progress, stage->target) << "the board was not solved";
}

}  // namespace play_test
