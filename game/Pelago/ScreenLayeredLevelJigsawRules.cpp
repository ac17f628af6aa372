// The tile puzzle's stage flow: entry and shuffle, tools, the move animation, the charges, the
// solved test and what follows it.
#include "Pelago/BoardGrid.h"
#include "Pelago/Borders.h"
#include "Pelago/GameData.h"
#include "Pelago/GameSound.h"
#include "Pelago/Hint.h"
#include "Pelago/Menus.h"
#include "Pelago/MiniGameCharge.h"
#include "Pelago/MiniGameLevel.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelJigsaw.h"
#include "TarnelUtils/UtilsLog.h"

namespace {

// Progress gained per unit of the time factor. At a factor of 1 an animation ends on its seventh
// step, as 7 * 0.15 = 1.05 is the first sum above 1.
constexpr float kAnimationSpeed = 0.15f;

// The tools in the order a shuffle picks the active one, with the stage flag that offers each.
struct Tool {
  uint16_t flag;
  int32_t activeButton;
};
constexpr Tool kTools[] = {
    {kJigsawSwap, kJigsawSwapActive},
    {kJigsawSlide, kJigsawSlideActive},
    {kJigsawTurn, kJigsawTurnActive},
    {kJigsawFlip, kJigsawFlipActive},
};

}  // namespace

// Gets a stage ready to play: meshes for its size, shuffled pieces, fresh charges and the buttons.
// A failure at one step ends the entry there.
TResult CScreenLayeredLevelJigsaw::EnterStage(int32_t mode) {
  if (Failed(CScreenLayeredLevelBase::EnterStage(mode))) return RESULT_FAILED;
  m_StageFailed = 0;
  // A stage of another size or picture needs its own meshes before its pieces are drawn.
  if (m_MeshStage != -1 && m_MeshStage != m_CurrentStage && Failed(BuildPuzzleMeshes())) return RESULT_FAILED;
  // ShuffleBoard returns nothing, so a missing piece array afterwards is the sign that it failed.
  ShuffleBoard(true);
  if (m_pPieces == nullptr) return RESULT_FAILED;
  ResetMiniGameCharges(GetGameData(m_pWorld));
  CPelagoWorld* world = PelagoWorld();
  if (world == nullptr || world->m_pMenuDialog == nullptr || Failed(world->m_pMenuDialog->LoadGamesButtons())) {
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

void CScreenLayeredLevelJigsaw::OnStageStart() {
  CScreenLayeredLevelBase::OnStageStart();
  if (const JigsawStage* stage = CurrentJigsawStage()) {
    PrepareGameSound(m_pWorld, stage->moveSound);
    PrepareGameSound(m_pWorld, stage->solvedSound);
  }
}

// Makes the board anew, both on entering a stage and for the reset button, and puts the state back
// to playing. The parameter is handed on to ResetMiniGameButtons.
void CScreenLayeredLevelJigsaw::ShuffleBoard(bool resetButtons) {
  m_Solved = 0;
  m_SelectedCell = kNoSelection;
  m_State = kLevelStatePlaying;
  const JigsawStage* stage = CurrentJigsawStage();
  if (stage == nullptr) return;
  // The first tool in kTools that the stage offers becomes active: with slide and turn it is
  // slide. If none is offered, the -1 makes no tool active.
  int32_t active = -1;
  for (const Tool& tool : kTools) {
    if (active == -1 && (stage->flags & tool.flag) != 0) active = tool.activeButton;
  }
  SetTool(active);
  ResetMiniGameButtons(m_Buttons, resetButtons);
  if (MakePieces()) {
    const ShuffleOutcome outcome = jigsaw::Shuffle(Board(), stage->shuffleMoves, &m_pWorld->random);
    // A stage without flags has no moves, so its unshuffled board is not worth a log line.
    if (outcome == ShuffleOutcome::kNotShuffled && stage->flags != 0) {
      LogPrint(m_pWorld->logPath, 0, u"# CScreenLayeredLevelJigsaw::ShuffleBoard: level %d stage %d has no move to shuffle with !!!\n",
               static_cast<int32_t>(m_Index), m_CurrentStage);
    } else if (outcome == ShuffleOutcome::kAlwaysSolved) {
      LogPrint(m_pWorld->logPath, 0, u"# CScreenLayeredLevelJigsaw::ShuffleBoard: level %d stage %d stays solved after %d batches !!!\n",
               static_cast<int32_t>(m_Index), m_CurrentStage, kMaxShuffleBatches);
    }
  }
  // An animation still marked as running would leave its two cells out of DrawPieces and refer to
  // pieces that have been replaced.
  m_Animation = kJigsawNoAnimation;
  m_AnimatedCellA = kNoCell;
  m_AnimatedCellB = kNoCell;
}

// Each tool has two neighbouring button slots, the active look and the offer after it, and exactly
// one of them is switched on. Slots of tools the stage does not offer are left alone.
void CScreenLayeredLevelJigsaw::SetTool(int32_t activeButton) {
  const JigsawStage* stage = CurrentJigsawStage();
  if (stage == nullptr) return;
  for (const Tool& tool : kTools) {
    if ((stage->flags & tool.flag) == 0) continue;
    const bool active = tool.activeButton == activeButton;
    m_Buttons[tool.activeButton] = active ? 1 : 0;
    m_Buttons[tool.activeButton + 1] = active ? 0 : 1;
  }
}

// The piece count must match the board before the pieces are compared, as pieces made for another
// size would be read wrongly.
bool CScreenLayeredLevelJigsaw::IsSolved() const {
  const JigsawBoard board = Board();
  return board.pieces != nullptr && m_PieceCount == static_cast<uint32_t>(jigsaw::CellCount(board)) &&
         jigsaw::IsSolved(board);
}

// Shows the overlay and plays the sound for every solved puzzle. Hints are added only on request:
// SolveAtOnce passes false, so a skipped puzzle earns none.
void CScreenLayeredLevelJigsaw::OnPuzzleSolved(bool grantHints) {
  CPelagoWorld* world = PelagoWorld();
  if (world != nullptr) world->ShowLevelOverlay();
  const JigsawStage* stage = CurrentJigsawStage();
  if (grantHints && world != nullptr && world->m_pHint != nullptr && stage != nullptr) {
    world->m_pHint->AddHints(stage->hintsOnWin);
  }
  PlaySolvedSound();
}

// Unlike SolveAtOnce, this shows no overlay, plays no sound and tests the board rather than
// declaring it solved.
void CScreenLayeredLevelJigsaw::ReturnPiecesHome() {
  if (m_pPieces == nullptr) return;
  jigsaw::PutPiecesHome(Board());
  m_Solved = IsSolved() ? 1 : 0;
}

void CScreenLayeredLevelJigsaw::SolveAtOnce() {
  if (m_pPieces == nullptr) return;
  jigsaw::PutPiecesHome(Board());
  m_Solved = 1;
  OnPuzzleSolved(false);
}

// Does nothing during an animation; StepAnimation makes the same test at its end, so the overlay
// does not cut the movement short.
void CScreenLayeredLevelJigsaw::TestSolvedNow() {
  if (m_Animation != kJigsawNoAnimation) return;
  m_Solved = IsSolved() ? 1 : 0;
  if (m_Solved != 0) OnPuzzleSolved(true);
}

// Only the display starts here. Callers change the board first, because DrawAnimatedPieces takes
// it to be in its final state.
void CScreenLayeredLevelJigsaw::StartAnimation(int32_t kind, int32_t cellA, int32_t cellB) {
  m_Animation = kind;
  m_AnimatedCellA = cellA;
  m_AnimatedCellB = cellB;
  m_AppearProgress = 0.0f;
}

void CScreenLayeredLevelJigsaw::StepAnimation() {
  if (m_Animation == kJigsawNoAnimation) return;
  m_AppearProgress = static_cast<float>(m_AppearProgress + m_pWorld->timeFactor * kAnimationSpeed);
  // The drawing runs until progress has passed 1. Only then is the move judged, which also gives
  // the hints once per solved move.
  if (!(m_AppearProgress > 1.0f)) return;
  m_Solved = IsSolved() ? 1 : 0;
  if (m_Solved != 0) OnPuzzleSolved(true);
  m_Animation = kJigsawNoAnimation;
  m_AppearProgress = 0.0f;
}

void CScreenLayeredLevelJigsaw::Update() {
  CPelagoWorld* world = PelagoWorld();
  if (world != nullptr && world->m_pBorders != nullptr) world->m_pBorders->Update();
  UpdateMiniGameCharges(*this, m_Buttons);
  StepAnimation();
}

// Hands the solved mark to EndMiniGameStage together with where the stage leads. The return value
// is 0 in every case.
int32_t CScreenLayeredLevelJigsaw::CheckEnd() {
  if (const JigsawStage* stage = CurrentJigsawStage()) {
    EndMiniGameStage(*this, m_Solved != 0, stage->nextLevel, stage->nextStage);
  }
  return 0;
}

// The slide tool answers true and the other three tools false. With no tool active the base class
// decides.
bool CScreenLayeredLevelJigsaw::IsCameraDraggable() {
  if (ToolActive(kJigsawSlideActive)) return true;
  if (ToolActive(kJigsawSwapActive) || ToolActive(kJigsawTurnActive) || ToolActive(kJigsawFlipActive)) return false;
  return CScreenLayeredLevelBase::IsCameraDraggable();
}

void CScreenLayeredLevelJigsaw::PlayMoveSound() {
  if (const JigsawStage* stage = CurrentJigsawStage()) PlayGameSound(m_pWorld, stage->moveSound);
}

void CScreenLayeredLevelJigsaw::PlaySolvedSound() {
  if (const JigsawStage* stage = CurrentJigsawStage()) PlayGameSound(m_pWorld, stage->solvedSound);
}

bool CScreenLayeredLevelJigsaw::CellAt(const C3DVector3& point, int32_t* column, int32_t* row) const {
  const JigsawStage* stage = CurrentJigsawStage();
  if (stage == nullptr) return false;
  // Uses the measures stored by BuildPieceMesh, so a hit falls in the same cell that CellCentre
  // places a piece in.
  const BoardGrid grid{m_BoardLeft, m_BoardTop, m_CellWidth, m_CellHeight, stage->columns, stage->rows};
  return HitCell(grid, point.x, point.y, column, row);
}

// Without a stage one column is assumed, to avoid dividing by 0. With 4 columns, cell 6 is column
// 2 in row 1; a left edge of 100 and a cell width of 50 put its centre at x = 100 + 100 + 25 =
// 225.
C3DVector3 CScreenLayeredLevelJigsaw::CellCentre(int32_t cell) const {
  const JigsawStage* stage = CurrentJigsawStage();
  const int32_t columns = stage != nullptr ? stage->columns : 1;
  const float column = static_cast<float>(cell % columns);
  const float row = static_cast<float>(cell / columns);
  return C3DVector3(m_BoardLeft + column * m_CellWidth + m_CellWidth / 2.0f,
                    m_BoardTop + row * m_CellHeight + m_CellHeight / 2.0f, 0.0f);
}
