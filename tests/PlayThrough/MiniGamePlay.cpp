/*
 * Plays four kinds of mini-game, each method casting the player's current level to the type it
 * needs and failing the test when another level is open. Boards and stages are read from the
 * level's data, and cells or elements become window points through BoardPoint or ScenePoint.
 * Sliding and jigsaw solve the whole board once and replay the plan, so each move must land for
 * the next to fit. Match-3 reads the board again before each swap, and the shooting round looks
 * for a target before each shot.
 */
#include "MiniGamePlay.h"

#include <vector>

#include "JigsawSolver.h"
#include "Match3Solver.h"
#include "Pelago/Menus.h"
#include "Pelago/ScreenLayeredLevelJigsaw.h"
#include "Pelago/ScreenLayeredLevelMatch3.h"
#include "Pelago/ScreenLayeredLevelShoot.h"
#include "Pelago/ScreenLayeredLevelSliding.h"
#include "ScenePoint.h"
#include "SlidingSolver.h"
#include "Tarnel3D/3DContainer.h"

namespace play_test {

void MiniGamePlay::PlayMatch3() {
  auto* level = dynamic_cast<CScreenLayeredLevelMatch3*>(player.Level());
  ASSERT_NE(level, nullptr);
  const Match3StageRecord* stage = level->CurrentMatch3Stage();
  ASSERT_NE(stage, nullptr);
  const int32_t columns = stage->boardColumns, rows = stage->boardRows;
  // Kinds read while cells still move would give a swap for a board about to change, so the
  // animation, the player's state and each cell must all be at rest.
  auto settled = [&] {
    if (level->m_AnimState != kMatch3Idle || player.State() != kStateLevel) return false;
    for (int32_t i = 0; i < columns * rows; ++i) {
      if (level->m_pCells[i].state != kCellAtRest) return false;
    }
    return true;
  };
  for (int move = 0; move < 100; ++move) {
    player.DismissPopups();
    // Left is asked first so that settled does not read the cells of a level that has been left.
    ASSERT_TRUE(run.FramesUntil([&] { return player.Left(level) || settled(); }, 300)) << "the board did not settle";
    // The target reached, the level leads on by itself.
    if (player.Left(level) || level->m_State == kLevelStateFinished) break;
    std::vector<uint16_t> kinds;
    for (int32_t i = 0; i < columns * rows; ++i) kinds.push_back(level->m_pCells[i].kind);
    std::pair<int32_t, int32_t> swap;
    ASSERT_TRUE(FindLineSwap(kinds, columns, rows, &swap)) << "no move on the board";
    player.Part("swap");
    for (int32_t cell : {swap.first, swap.second}) {
      // The centre of the cell: with 8 columns, cell 10 is column 2, row 1, so the point lies 2.5
      // cell widths and 1.5 cell heights from the board's corner.
      const auto [x, y] = player.BoardPoint(
          level->m_BoardX + (static_cast<float>(cell % columns) + 0.5f) * level->m_CellWidth,
          level->m_BoardY + (static_cast<float>(cell / columns) + 0.5f) * level->m_CellHeight);
      run.Click(x, y);
    }
    if (move == 0) run.Picture("first");
  }
  EXPECT_GE(level->m_Progress, stage->target) << "the board was not solved";
}

void MiniGamePlay::PlaySliding() {
  auto* level = dynamic_cast<CScreenLayeredLevelSliding*>(player.Level());
  ASSERT_NE(level, nullptr);
  const SlidingStage* stage = level->CurrentSlidingStage();
  ASSERT_NE(stage, nullptr);
  player.DismissPopups();
  // The board as it shows, its blocks numbered in the order they come.
  SlidingPuzzle puzzle;
  puzzle.columns = stage->boardColumns;
  puzzle.rows = stage->boardRows;
  std::vector<uint16_t> ids;
  const SlidingCell* reference = level->ReferenceLayout();
  for (int32_t i = 0; i < puzzle.columns * puzzle.rows; ++i) {
    const SlidingCell& cell = level->m_pCells[i];
    // The targets come from the reference layout, the blocks from the cells as they lie now; both
    // share the same index.
    puzzle.targets.push_back((reference[i].flags & kTargetCell) != 0);
    if (cell.picture == kEmptyCell) {
      puzzle.blocks.push_back(-1);
      continue;
    }
    // Block ids become dense numbers in order of first sight: ids 7, 7, 3 are stored as 0, 0, 1.
    size_t block = 0;
    while (block < ids.size() && ids[block] != cell.blockId) ++block;
    // The moves and the key mark are taken once, from the block's first cell, which keeps
    // sideways, upDown and key in step with ids.
    if (block == ids.size()) {
      ids.push_back(cell.blockId);
      const uint8_t flags = stage->kinds[cell.kind].moveFlags;
      puzzle.sideways.push_back((flags & kBlockSideways) != 0);
      puzzle.upDown.push_back((flags & kBlockUpDown) != 0);
      puzzle.key.push_back((cell.flags & kKeyPiece) != 0);
    }
    puzzle.blocks.push_back(static_cast<int32_t>(block));
  }
  std::vector<SlidingMove> moves;
  ASSERT_TRUE(SolveSliding(puzzle, &moves)) << "no way out of the board";
  // An empty plan means that the key needs no move, and then the test would have played nothing.
  ASSERT_FALSE(moves.empty()) << "the board came solved";
  player.Part("drag");
  run.Picture("first");
  for (const SlidingMove& move : moves) {
    ASSERT_FALSE(player.Left(level)) << "the level ended before its last move";
    const float x = level->m_BoardX + (static_cast<float>(move.cell % puzzle.columns) + 0.5f) * level->m_CellWidth;
    const float y = level->m_BoardY + (static_cast<float>(move.cell / puzzle.columns) + 0.5f) * level->m_CellHeight;
    const float toX = x + static_cast<float>(move.dx) * level->m_CellWidth;
    const float toY = y + static_cast<float>(move.dy) * level->m_CellHeight;
    const auto from = player.BoardPoint(x, y);
    // The drag passes through the halfway point: one cell to the right with cells 40 wide goes
    // from x to x + 20, then x + 40.
    run.Drag(from.first, from.second,
             {player.BoardPoint((x + toX) / 2, (y + toY) / 2), player.BoardPoint(toX, toY)});
  }
  // The last move may already have led out of the level, so leaving, exiting and finished all
  // count as solved.
  EXPECT_TRUE(player.Left(level) || level->m_Exiting != 0 || level->m_State == kLevelStateFinished)
      << "the board was not solved";
  run.Picture("solved");
}

void MiniGamePlay::PlayShoot() {
  auto* level = dynamic_cast<CScreenLayeredLevelShoot*>(player.Level());
  ASSERT_NE(level, nullptr);
  const ShootStage* stage = level->CurrentShootStage();
  ASSERT_NE(stage, nullptr);
  player.Part("shoot");
  int hits = 0, misses = 0;
  // Ten seconds of the spawns' longest delay for each target the score needs, and more.
  for (int frame = 0; frame < 3000; ++frame) {
    player.DismissPopups();
    if (player.Left(level) || level->m_Won != 0) break;
    // Points at the level's own entry rather than a copy, so its state can be read again after the
    // shot.
    const ShootEntry* aim = nullptr;
    for (uint32_t i = 0; i < level->PlaceCount() && aim == nullptr; ++i) {
      const ShootEntry& entry = level->m_pEntries[i];
      if (entry.slot == kFreePlace || entry.state != kTargetShown) continue;
      // Kinds without positive hit points are passed over, and so is an entry whose kind is not
      // found.
      const ShootKind* kind = level->EntryKind(entry);
      if (kind != nullptr && kind->hitPoints > 0) aim = &entry;
    }
    if (aim == nullptr) {
      // With nothing to aim at, one frame passes so that new targets can show.
      run.Frame();
      continue;
    }
    const pelago_test::WindowPoint at =
        pelago_test::ScenePoint(run.Data(), *level, static_cast<uint32_t>(level->m_pSlots[aim->slot].element));
    run.Click(static_cast<float>(at.x), static_cast<float>(at.y));
    if (hits == 0) run.Picture("hit");
    // A hit target fades for a while before its place is free. The score counts as the popups
    // of earlier hits land, and may win the round while the shot is on its way.
    if (aim->state == kTargetHit) {
      ++hits;
    } else if (level->m_Won == 0) {
      ++misses;
    }
  }
  EXPECT_EQ(misses, 0) << "shots at shown targets that hit nothing";
  EXPECT_GE(level->m_Score, stage->target) << "the round was not won";
  EXPECT_GT(hits, 0);
}

void MiniGamePlay::PlayJigsaw() {
  auto* level = dynamic_cast<CScreenLayeredLevelJigsaw*>(player.Level());
  ASSERT_NE(level, nullptr);
  const JigsawStage* stage = level->CurrentJigsawStage();
  ASSERT_NE(stage, nullptr);
  player.DismissPopups();
  std::vector<pelago_test::SolverMove> plan;
  // The solver reads the pieces as they were shuffled and gives the whole plan before the first
  // click.
  ASSERT_TRUE(pelago_test::JigsawSolver(stage->columns, stage->rows, stage->gapId, stage->flags)
                  .Solve(level->m_pPieces, &plan))
      << "the shuffled board cannot be put right";
  ASSERT_FALSE(plan.empty()) << "the board came solved";
  player.Part("move");
  run.Picture("first");
  for (const pelago_test::SolverMove& move : plan) {
    const bool turn = move.kind == pelago_test::SolverMove::kTurnPiece;
    // Just turns and slides are carried out below; another kind of move would leave the rest of
    // the plan wrong.
    ASSERT_TRUE(turn || move.kind == pelago_test::SolverMove::kSlide) << "a move the play does not make: " << move.kind;
    const int32_t active = turn ? kJigsawTurnActive : kJigsawSlideActive;
    // The tool is clicked only when it is not active yet, so successive moves of one kind need no
    // new choice. The id of the offer button is its index in m_Buttons plus one.
    if (level->m_Buttons[active] == 0) {
      // The tool's offer button beside the board.
      C3DContainer* offer = run.world->m_pMenuDialog->m_pInGameButtons->FindById(static_cast<uint32_t>(active + 1));
      ASSERT_NE(offer, nullptr);
      C3DVector3 at{};
      offer->GetPosition(&at);
      run.Click(at.x, at.y);
      // Checked before the board is clicked, since the move depends on the right tool.
      ASSERT_NE(level->m_Buttons[active], 0) << "the tool was not chosen";
    }
    const auto [x, y] =
        player.BoardPoint(level->m_BoardLeft + (static_cast<float>(move.a % stage->columns) + 0.5f) * level->m_CellWidth,
                          level->m_BoardTop + (static_cast<float>(move.a / stage->columns) + 0.5f) * level->m_CellHeight);
    run.Click(x, y);
    // The next move of the plan counts on this one being complete, so its animation gets up to 30
    // frames, one second of the run's clock, to end.
    ASSERT_TRUE(run.FramesUntil([&] { return level->m_Animation == kJigsawNoAnimation; }, 30)) << "the move never ended";
  }
  EXPECT_TRUE(level->IsSolved()) << "the plan left the board wrong";
  run.Picture("solved");
}

}  // namespace play_test
