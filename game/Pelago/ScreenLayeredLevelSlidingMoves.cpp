// The play of the sliding-block level: grabbing a block, dragging it along one axis within its
// free distance, dropping it on whole cells, the solved test, the buttons with their charges, the
// exit of the key pieces and the end of the stage.
#include <cmath>

#include "Pelago/BoardGrid.h"
#include "Pelago/Borders.h"
#include "Pelago/GameData.h"
#include "Pelago/GameSound.h"
#include "Pelago/Hint.h"
#include "Pelago/Menus.h"
#include "Pelago/MiniGameCharge.h"
#include "Pelago/MiniGameLevel.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelSliding.h"
#include "TarnelUtils/UtilsMemory.h"

namespace {

// The exit lasts 20 time-factor units.
constexpr float kExitSpeed = 0.05f;

}  // namespace

// Turns a board point into a cell, using the geometry BuildPieceMeshes stored. It fails without a
// stage, so callers may use the stage once it has succeeded.
bool CScreenLayeredLevelSliding::HitCell(float x, float y, int32_t* column, int32_t* row) const {
  const SlidingStage* stage = CurrentSlidingStage();
  if (stage == nullptr) return false;
  const BoardGrid grid{m_BoardX, m_BoardY, m_CellWidth, m_CellHeight, stage->boardColumns, stage->boardRows};
  // The leading :: is needed: inside the class the plain name would find this method instead of
  // the grid function.
  return ::HitCell(grid, x, y, column, row);
}

TResult CScreenLayeredLevelSliding::CanMoveBlock(int32_t cell, int32_t dx, int32_t dy) const {
  const SlidingBoard board = Board();
  if (board.cells == nullptr) return RESULT_FAILED;
  return sliding::CanMoveBlock(board, cell, dx, dy);
}

// Without a board the outputs are left untouched, so the caller has to set them beforehand.
// OnMouseDown does this through DropGrab, and the zeroes then mean no grab.
void CScreenLayeredLevelSliding::GetFreeDistance(int32_t column, int32_t row, C3DVector2* min, C3DVector2* max) const {
  const SlidingBoard board = Board();
  if (board.cells != nullptr) sliding::GetFreeDistance(board, column, row, m_CellWidth, m_CellHeight, min, max);
}

bool CScreenLayeredLevelSliding::IsSolved() const {
  const SlidingBoard board = Board();
  return board.cells != nullptr && board.reference != nullptr && sliding::IsSolved(board);
}

// Replaces the live board with a fresh copy of the reference layout and puts the stage back into
// play. The reference is copied, not shared, because moves change the cells in place. The flag
// goes on to the buttons only.
TResult CScreenLayeredLevelSliding::ResetBoard(bool reset) {
  const SlidingStage* stage = CurrentSlidingStage();
  const SlidingCell* reference = ReferenceLayout();
  if (stage == nullptr || reference == nullptr) return RESULT_FAILED;
  // The new board first: without memory the old one stays.
  SlidingCell* cells = sliding::CopyLayout(reference, stage->boardColumns, stage->boardRows);
  if (cells == nullptr) return RESULT_FAILED;
  MemoryFree(m_pCells, __FILE__, __LINE__);
  m_pCells = cells;
  m_Done = 0;
  m_Exiting = 0;
  m_State = kLevelStatePlaying;
  DropGrab();
  ResetMiniGameButtons(m_Buttons, reset);
  return RESULT_OK;
}

// The state without a drag: -1 in both grabs and no free distance on either axis. Offsets are
// cleared too, so a later grab starts from the block's resting place.
void CScreenLayeredLevelSliding::DropGrab() {
  m_GrabH = -1;
  m_GrabV = -1;
  m_DragOffset = C3DVector3(0.0f, 0.0f, 0.0f);
  m_LastPointer = C3DVector3(0.0f, 0.0f, 0.0f);
  m_FreeMin = C3DVector2{0.0f, 0.0f};
  m_FreeMax = C3DVector2{0.0f, 0.0f};
}

// The gate for all mouse handlers and the buttons. Input stops while the key pieces leave, so the
// solved board cannot be changed during its exit.
bool CScreenLayeredLevelSliding::TakesInput() const {
  return m_State != kLevelStateFinished && m_Exiting == 0 && m_pCells != nullptr;
}

// Grabs the block under the pointer and stores how far it may go. It reports RESULT_FAILED in
// every case, so the result does not tell whether a block was taken.
TResult CScreenLayeredLevelSliding::OnMouseDown(float x, float y) {
  if (!TakesInput()) return RESULT_FAILED;
  const C3DVector3 b = MiniGameBoardPoint(*this, x, y);
  DropGrab();
  int32_t column, row;
  const SlidingStage* stage = CurrentSlidingStage();
  if (HitCell(b.x, b.y, &column, &row)) {
    const int32_t cell = row * stage->boardColumns + column;
    if (m_pCells[cell].picture != kEmptyCell) {
      GetFreeDistance(column, row, &m_FreeMin, &m_FreeMax);
      // A block that cannot move is not grabbed.
      if (m_FreeMin.x != 0.0f || m_FreeMax.x != 0.0f) m_GrabH = cell;
      if (m_FreeMin.y != 0.0f || m_FreeMax.y != 0.0f) m_GrabV = cell;
    }
  }
  m_LastPointer = C3DVector3(b.x, b.y, 0.0f);
  return RESULT_FAILED;
}

TResult CScreenLayeredLevelSliding::OnMouseMove(float x, float y, C3DVector3* delta) {
  (void)delta;
  if (!TakesInput()) return RESULT_FAILED;
  const C3DVector3 b = MiniGameBoardPoint(*this, x, y);
  const float dx = b.x - m_LastPointer.x;
  const float dy = b.y - m_LastPointer.y;
  // Updated before the grab test and whether or not the block follows, so each step is measured
  // from the last event.
  m_LastPointer = C3DVector3(b.x, b.y, 0.0f);
  if (m_GrabH < 0 && m_GrabV < 0) return RESULT_FAILED;
  const int32_t grab = m_GrabH >= 0 ? m_GrabH : m_GrabV;
  const SlidingStage* stage = CurrentSlidingStage();
  // The cell's kind decides the allowed axes, which are tested in addition to the free distance.
  const uint8_t flags = stage->kinds[m_pCells[grab].kind].moveFlags;
  // The first move along one axis drops the other grab: a drag moves along one axis only.
  if ((m_FreeMin.x != 0.0f || m_FreeMax.x != 0.0f) && (flags & kBlockSideways) != 0 &&
      std::fabs(dx) > std::fabs(dy) && m_GrabH >= 0) {
    m_GrabV = -1;
    // Held within the free distance: with a limit of 100, an offset of 80 and a step of 50 stops
    // at 100. The excess is not remembered, so a step of 10 back moves the block to 90 at once.
    m_DragOffset.x = std::fmin(std::fmax(m_DragOffset.x + dx, m_FreeMin.x), m_FreeMax.x);
  } else if ((m_FreeMin.y != 0.0f || m_FreeMax.y != 0.0f) && (flags & kBlockUpDown) != 0 && m_GrabV >= 0) {
    m_GrabH = -1;
    // The same limit along the other axis, with the block's free distance upwards and downwards.
    m_DragOffset.y = std::fmin(std::fmax(m_DragOffset.y + dy, m_FreeMin.y), m_FreeMax.y);
  }
  return RESULT_FAILED;
}

// Turns the drag into a move of whole cells. The board changes only if MoveBlock succeeds;
// otherwise clearing the offset puts the block back where it was.
TResult CScreenLayeredLevelSliding::OnMouseUp(float x, float y) {
  (void)x;
  (void)y;
  if (!TakesInput()) return RESULT_FAILED;
  const bool grabbed = m_GrabH >= 0 || m_GrabV >= 0;
  int32_t nx = 0, ny = 0;
  // Stays false without a grab or when the offset does not amount to a move, and then nothing
  // below touches the board.
  bool moved = grabbed && GetDropMove(m_DragOffset.x, m_DragOffset.y, m_CellWidth, m_CellHeight, &nx, &ny);
  if (moved) {
    const int32_t grab = m_GrabH >= 0 ? m_GrabH : m_GrabV;
    // The board moves only by what the free distance allowed; a move that does not fit, or one
    // without memory for it, leaves the board as it was.
    moved = Succeeded(sliding::MoveBlock(Board(), grab, nx, ny));
  }
  // Sounds for any released block, even one that falls back to its place.
  if (grabbed) PlayClickSound();
  if (moved) {
    // Solving is tested only after a real move. A solved board starts the exit, which CheckEnd
    // carries on.
    m_Exiting = IsSolved() ? 1 : 0;
    if (m_Exiting != 0) {
      m_AppearProgress = 0.0f;
      // No hints are awarded once the solution has been shown; the solved sound still plays.
      OnSolved(m_SolutionShown == 0);
    }
  }
  // Comes last, because the grab and the offset are needed for the move above.
  DropGrab();
  return RESULT_FAILED;
}

void CScreenLayeredLevelSliding::OnSolved(bool award) {
  const SlidingStage* stage = CurrentSlidingStage();
  CPelagoWorld* world = PelagoWorld();
  if (award && stage != nullptr && world != nullptr && world->m_pHint != nullptr) {
    world->m_pHint->AddHints(stage->hintAward);
  }
  PlaySolvedSound();
}

void CScreenLayeredLevelSliding::PlayClickSound() {
  if (const SlidingStage* stage = CurrentSlidingStage()) PlayGameSound(m_pWorld, stage->clickSound);
}

void CScreenLayeredLevelSliding::PlaySolvedSound() {
  if (const SlidingStage* stage = CurrentSlidingStage()) PlayGameSound(m_pWorld, stage->solvedSound);
}

void CScreenLayeredLevelSliding::Update() {
  CPelagoWorld* world = PelagoWorld();
  if (world == nullptr) return;
  if (world->m_pBorders != nullptr) world->m_pBorders->Update();
  UpdateMiniGameCharges(*this, m_Buttons);
}

// Star and link clicks are tried before the input gate, so they still work when the level is
// finished or a piece is leaving. A handled button also ends in RESULT_FAILED; only a star or link
// gives RESULT_OK.
TResult CScreenLayeredLevelSliding::OnClick(float x, float y) {
  if (Succeeded(ClickStar(x, y, -1)) || Succeeded(ClickLink(x, y))) return RESULT_OK;
  CPelagoWorld* world = PelagoWorld();
  if (!TakesInput() || world == nullptr || world->m_pMenuDialog == nullptr) return RESULT_FAILED;
  switch (world->m_pMenuDialog->GetClickedButton()) {
    case kMiniGameButtonReset:
      // m_SolutionShown is kept, so a reset after using the solve button does not bring the award
      // back.
      ResetBoard(false);
      PlayClickSound();
      break;
    case kMiniGameButtonSolveCharged:
      // Set before ResetBoard, which asks for the reference layout again, and kept so that
      // OnMouseUp withholds the award.
      m_SolutionShown = 1;
      // Gone until the next stage entry; the running charge is not restarted.
      m_Buttons[kMiniGameButtonSolveCharged] = 0;
      m_Buttons[kMiniGameButtonSolveCharging] = 0;
      BurstOnSolveButton(*this);
      ResetBoard(false);
      PlayClickSound();
      break;
    case kMiniGameButtonSkipCharged:
      // Skipping marks the stage done without passing through OnSolved, so it brings neither hints
      // nor the solved sound. CheckEnd then ends the stage.
      m_Done = 1;
      PlayClickSound();
      break;
    default:
      break;
  }
  return RESULT_FAILED;
}

// Tries to end the stage first and advances the exit only if it has not ended. When the exit
// completes here, m_Done is therefore acted on at the next call. The return value is 0 on every
// path.
int32_t CScreenLayeredLevelSliding::CheckEnd() {
  const SlidingStage* stage = CurrentSlidingStage();
  if (stage == nullptr) return 0;
  if (EndMiniGameStage(*this, m_Done != 0, stage->levelLink, stage->stageLink) == MiniGameEnd::kNotEnded &&
      m_Exiting != 0) {
    // With a time factor of 2 each call adds 0.1, so the pieces travel at the same pace whatever
    // the length of a frame.
    m_AppearProgress += static_cast<float>(m_pWorld->timeFactor) * kExitSpeed;
    if (m_AppearProgress > 1.0f) {
      // Done is set together with clearing the progress: DrawPieces hides the key pieces once it
      // is set, so they do not jump back into their cells.
      m_Done = 1;
      m_AppearProgress = 0.0f;
    }
  }
  return 0;
}
