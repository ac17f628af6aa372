// The match-3 play frame by frame: the board's animations and what follows each, the charges,
// the idle hint, the pointer with the mode and mini-game buttons, the score items' flight and
// the end of the stage.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "Pelago/BoardGrid.h"
#include "Pelago/Borders.h"
#include "Pelago/GameData.h"
#include "Pelago/Hint.h"
#include "Pelago/Menus.h"
#include "Pelago/MiniGameLevel.h"
#include "Pelago/Particules.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelMatch3.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsRandom.h"

namespace {

// Progress per time-factor unit of each board state; idle has none.
constexpr float kStateSpeeds[] = {0.0f, 0.15f, 0.15f, 0.075f, 0.05f, 0.125f};
constexpr int32_t kPairNeed = 2;
constexpr int32_t kNoMoveText = 49;
constexpr float kFramesPerSecond = 30.0f;
constexpr int32_t kHintTexture = 1;
constexpr int32_t kHintCellOffset = 16;
constexpr int32_t kHintEnvelope = 0;
constexpr float kHintSize = 3.0f;
constexpr uint32_t kHintColor = 0xFFFFFFFF;

// Callers multiply or add in 64 bits and narrow the result here. For example, 100 gems at
// 30,000,000 points make 3,000,000,000, which becomes 2,147,483,647 instead of wrapping to a
// negative score.
int32_t ClampPoints(int64_t points) {
  if (points > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (points < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(points);
}

int32_t CellCount(const Match3Board& board) { return board.columns * board.rows; }

}  // namespace

// Deals a new board and starts it in the falling state, so StepAnimation settles it and looks for
// lines as it does after any fall. With reset false the points already counted stay, which is what
// the reset button and the refill of a board without moves rely on.
TResult CScreenLayeredLevelMatch3::FillBoard(bool reset) {
  Match3StageRecord* stage = CurrentMatch3Stage();
  if (stage == nullptr) return RESULT_FAILED;
  // The new cells are made before anything changes, so that a failure keeps the board as it was.
  auto* cells = static_cast<Match3Cell*>(
      MemoryCalloc(static_cast<size_t>(stage->boardColumns) * stage->boardRows, sizeof(Match3Cell), __FILE__, __LINE__));
  if (cells == nullptr) return RESULT_FAILED;
  m_GrabColumn = m_GrabRow = -1;
  m_Solved = 0;
  m_Selected = kMatch3NoCell;
  m_State = kLevelStatePlaying;
  match3::SetDealButtons(m_Buttons, stage->moveFlags, reset);
  // The old cells are freed only now that their replacement exists, and m_pCells is set before
  // Board() is asked for the board to fill.
  FreeCells();
  m_pCells = cells;
  match3::FillBoard(Board());
  if (reset) m_Progress = 0;
  m_AnimA = m_AnimB = -1;
  m_AnimState = kMatch3Falling;
  m_AppearProgress = 0.0f;
  m_SnapOffset = 0.0f;
  m_IdleTime = 0.0f;
  // The hint points at a cell of the old board, so it goes with it.
  RemoveHintParticle();
  return RESULT_OK;
}

// Marks the lines and sends their points off as a score item, returning the number of marked
// cells. It leaves m_AnimState alone: callers set the vanishing state themselves, and
// StepAnimation uses a result of 0 to end a cascade.
int32_t CScreenLayeredLevelMatch3::FindLines() {
  const Match3StageRecord* stage = CurrentMatch3Stage();
  const int32_t marked = match3::FindLines(Board());
  if (marked == 0 || stage == nullptr) return marked;
  AddScoreItem(ClampPoints(int64_t{marked} * stage->pointsPerGem));
  // The points just added are still in flight, so this tests only what has already landed in
  // m_Progress. FlyScoreItems repeats the test when they land.
  TestTarget();
  PlayStageSound(&Match3StageRecord::lineSound);
  return marked;
}

// Takes one gem kind off the board for the solve button and enters the vanishing state, so the
// usual collapse and refill follow. It overwrites m_AnimState, which is harmless to a running
// animation only because OnClick lets buttons through in the idle state alone.
uint16_t CScreenLayeredLevelMatch3::RemoveMostFrequentGem() {
  const Match3StageRecord* stage = CurrentMatch3Stage();
  int32_t removed = 0;
  const uint16_t kind = match3::RemoveMostFrequentGem(Board(), &removed);
  if (kind == kNoGemKind || stage == nullptr) return kind;
  m_AnimState = kMatch3Vanishing;
  AddScoreItem(ClampPoints(int64_t{removed} * stage->pointsPerGem));
  TestTarget();
  return kind;
}

// Starts the flight of some points from the counter's place in the scene. m_Progress does not
// change here but in FlyScoreItems, when the item lands. The list holds the pointer as a number,
// so the item is deleted here if the list does not take it, and by FlyScoreItems after landing.
int32_t CScreenLayeredLevelMatch3::AddScoreItem(int32_t points) {
  const CGameData* game = GetGameData(m_pWorld);
  auto* item = new Match3ScoreItem;
  if (item == nullptr) return points;
  item->value = points;
  m_pWorld->math->TransformPointXYZ(&item->position, m_CounterPos.x, m_CounterPos.y, m_CounterPos.z,
                                    &game->SceneMatrix);
  item->position.y -= game->TextStyles.timerHeight;
  if (Failed(m_ScoreItems.AddTail(reinterpret_cast<uintptr_t>(item)))) delete item;
  return points;
}

// Succeeds once per deal, at the moment the target is reached. m_Solved blocks later calls, so the
// sound and the hint award cannot repeat until FillBoard clears it.
TResult CScreenLayeredLevelMatch3::TestTarget() {
  const Match3StageRecord* stage = CurrentMatch3Stage();
  if (stage == nullptr || m_Progress < stage->target || m_Solved != 0) return RESULT_FAILED;
  m_Solved = 1;
  PlayStageSound(&Match3StageRecord::solvedSound);
  CPelagoWorld* world = PelagoWorld();
  if (world != nullptr && world->m_pHint != nullptr) world->m_pHint->AddHints(stage->hintAward);
  return RESULT_OK;
}

bool CScreenLayeredLevelMatch3::HitCell(float x, float y, int32_t* column, int32_t* row) const {
  const Match3StageRecord* stage = CurrentMatch3Stage();
  if (stage == nullptr) return false;
  const BoardGrid grid{m_BoardX, m_BoardY, m_CellWidth, m_CellHeight, stage->boardColumns, stage->boardRows};
  // The leading :: picks the free function; without it the name would find this member.
  return ::HitCell(grid, x, y, column, row);
}

// Callers name one line and pass kMatch3NoLine for the other. The mask keeps the low 16 bits, so a
// -1 would be stored as 65535.
void CScreenLayeredLevelMatch3::StartSnapBack(int32_t column, int32_t row, float offset) {
  m_AnimState = kMatch3SlideBack;
  m_AnimA = column & 0xFFFF;
  m_AnimB = row & 0xFFFF;
  m_SnapOffset = offset;
}

// An accepted swap changes the board at once, and the animation only catches up with it;
// StepAnimation looks for lines when it ends. A refused swap leaves the cells alone and merely
// records the pair for the there-and-back movement.
bool CScreenLayeredLevelMatch3::SwapCells(int32_t a, int32_t b, bool valid) {
  if (valid) {
    const Match3Cell kept = m_pCells[a];
    m_pCells[a] = m_pCells[b];
    m_pCells[b] = kept;
  }
  m_AnimA = a;
  m_AnimB = b;
  m_AnimState = valid ? kMatch3Swap : kMatch3SwapBack;
  return true;
}

void CScreenLayeredLevelMatch3::RemoveHintParticle() {
  CPelagoWorld* world = PelagoWorld();
  // The particle may have died and been freed: it is only looked for in the list, never read.
  if (m_pHintParticle != nullptr && world != nullptr && world->m_pParticules != nullptr) {
    world->m_pParticules->RemoveParticle(m_pHintParticle);
  }
  m_pHintParticle = nullptr;
}

// A pending refill is dealt before the animation step, so the new board begins its fall in the
// same frame. StepAnimation raises that flag one update earlier, after pushing the no-move text.
void CScreenLayeredLevelMatch3::Update() {
  CPelagoWorld* world = PelagoWorld();
  if (world != nullptr && world->m_pBorders != nullptr) world->m_pBorders->Update();
  if (m_RefillPending != 0) {
    FillBoard(false);
    m_RefillPending = 0;
  }
  UpdateMiniGameCharges(*this, m_Buttons);
  UpdateIdleHint();
  StepAnimation();
}

void CScreenLayeredLevelMatch3::UpdateIdleHint() {
  const Match3StageRecord* stage = CurrentMatch3Stage();
  // A refused swap counts as idle time here, and StepAnimation does not clear the timer after one,
  // so failed tries do not put the hint off.
  if (stage == nullptr || m_Solved != 0 || (m_AnimState != kMatch3Idle && m_AnimState != kMatch3SwapBack)) return;
  m_IdleTime += static_cast<float>(m_pWorld->timeFactor);
  if (!(m_IdleTime > stage->idleDelay)) return;
  // Cleared before the checks below, so when a line is held or no cell is marked the next try
  // waits a whole delay again.
  m_IdleTime = 0.0f;
  const Match3Board board = Board();
  if (m_GrabColumn != -1 || m_GrabRow != -1 || board.cells == nullptr) return;
  uint32_t marked = 0;
  for (int32_t i = 0; i < CellCount(board); ++i) marked += board.cells[i].hintMark != 0 ? 1 : 0;
  if (marked == 0) return;
  // Scales the 32-bit random number to 1..marked without a division. With 5 marked cells and a
  // random value of 0x80000000 the product shifts down to 2, so n is 3 and the loop stops at the
  // third marked cell.
  uint32_t n = 1 + static_cast<uint32_t>((uint64_t{NextRandom(&m_pWorld->random)} * marked) >> 32);
  int32_t chosen = 0;
  for (; chosen < CellCount(board); ++chosen) {
    if (board.cells[chosen].hintMark != 0 && --n == 0) break;
  }
  RemoveHintParticle();
  CPelagoWorld* world = PelagoWorld();
  if (world == nullptr || world->m_pParticules == nullptr) return;
  // Cells are stored row by row: with 8 columns, cell 19 is column 3 of row 2.
  const C3DVector3 centre = CellCentre(chosen % board.columns, chosen / board.columns);
  C3DVector3 at{};
  m_pWorld->math->TransformPointXYZ(&at, centre.x, centre.y, 0.0f, &GetGameData(m_pWorld)->SceneMatrix);
  m_pHintParticle = world->m_pParticules->AddSpinParticle(&at, kHintTexture, stage->hintPicture + kHintCellOffset,
                                                           kHintEnvelope, kHintSize, kHintColor, nullptr);
}

// Advances the current state and, once its progress passes 1, moves to the next. At a speed of
// 0.15 and a time factor of 1 that is the seventh step, at 1.05. Vanishing leads to falling, and
// falling leads back to vanishing while new lines appear, so one move can cascade until the board
// comes to rest.
void CScreenLayeredLevelMatch3::StepAnimation() {
  // This range also guards the index into kStateSpeeds.
  if (m_AnimState <= kMatch3Idle || m_AnimState > kMatch3Vanishing) return;
  m_AppearProgress += static_cast<float>(m_pWorld->timeFactor) * kStateSpeeds[m_AnimState];
  if (!(m_AppearProgress > 1.0f)) return;
  if (m_AnimState != kMatch3SlideBack && m_AnimState != kMatch3SwapBack) m_IdleTime = 0.0f;
  switch (m_AnimState) {
    case kMatch3Swap:
      m_AnimState = kMatch3Vanishing;
      FindLines();
      break;
    case kMatch3Falling:
      // The cells are put at rest before the search, so FindLines sees a settled board.
      match3::SettleCells(Board(), kCellMoving, kCellAtRest);
      if (FindLines() != 0) {
        m_AnimState = kMatch3Vanishing;
      } else {
        m_AnimState = kMatch3Idle;
        if (match3::CountPossibleMoves(Board()) == 0) {
          // The board stays as it is under this text; the new deal comes with the next Update.
          PushText(GetGameData(m_pWorld)->TutorialTable[kNoMoveText]);
          m_RefillPending = 1;
        }
      }
      break;
    case kMatch3Vanishing:
      m_AnimState = kMatch3Falling;
      match3::CollapseAndRefill(Board());
      break;
    default:  // a slide-back or a refused swap has come back
      m_AnimState = kMatch3Idle;
      break;
  }
  m_SnapOffset = 0.0f;
  // SwapCells, DropLine and RemoveMostFrequentGem start a state without touching the progress, so
  // it must be back at 0 whenever the board becomes idle.
  m_AppearProgress = 0.0f;
}

int32_t CScreenLayeredLevelMatch3::CheckEnd() {
  const Match3StageRecord* stage = CurrentMatch3Stage();
  if (stage == nullptr) return 0;
  // On a replay the flight is left out for this frame.
  if (EndMiniGameStage(*this, m_Solved != 0, stage->levelLink, stage->stageLink) == MiniGameEnd::kReplay) return 0;
  FlyScoreItems();
  return 0;
}

// Moves the flying points on and adds those that land. With a flight time of 2 and a time factor
// of 1, each call takes 1/30/2, or 1/60, off timeLeft.
void CScreenLayeredLevelMatch3::FlyScoreItems() {
  const Match3StageRecord* stage = CurrentMatch3Stage();
  // A flight of no time (or no number) lands at once.
  const float step = stage->flightTime > 0.0f
                         ? static_cast<float>(m_pWorld->timeFactor) / kFramesPerSecond / stage->flightTime
                         : std::numeric_limits<float>::infinity();
  for (uintptr_t value = m_ScoreItems.GetHead(); value != 0;) {
    auto* item = reinterpret_cast<Match3ScoreItem*>(value);
    item->timeLeft -= step;
    if (!(item->timeLeft < 0.0f)) {
      value = m_ScoreItems.GetNext();
      continue;
    }
    const int64_t progress = int64_t{m_Progress} + item->value;
    // The counter stops at the target: 950 plus 90 with a target of 1000 gives 1000.
    m_Progress = static_cast<int32_t>(progress > stage->target ? stage->target : ClampPoints(progress));
    // Zeroed before the test because a success returns with the item still in the list. The next
    // call lands it again, adds nothing and then deletes it.
    item->value = 0;
    if (m_State != kLevelStateFinished && Succeeded(TestTarget())) return;
    delete item;
    value = m_ScoreItems.RemoveCurrent();
  }
}

// Remembers the cell under the pointer as a possible line to drag; both grab fields stay -1 off
// the board. The result is RESULT_FAILED on every path, so it does not tell whether a cell was
// grabbed.
TResult CScreenLayeredLevelMatch3::OnMouseDown(float x, float y) {
  if (m_State == kLevelStateFinished || m_AnimState != kMatch3Idle) return RESULT_FAILED;
  const C3DVector3 board = MiniGameBoardPoint(*this, x, y);
  m_GrabColumn = m_GrabRow = -1;
  int32_t column, row;
  if (HitCell(board.x, board.y, &column, &row)) {
    m_GrabColumn = column;
    m_GrabRow = row;
  }
  m_DragOffset = C3DVector3{};
  m_LastPointer = board;
  return RESULT_FAILED;
}

TResult CScreenLayeredLevelMatch3::OnMouseMove(float x, float y, C3DVector3* delta) {
  (void)delta;
  if (m_State == kLevelStateFinished || m_AnimState != kMatch3Idle) return RESULT_FAILED;
  const C3DVector3 board = MiniGameBoardPoint(*this, x, y);
  const float dx = board.x - m_LastPointer.x;
  const float dy = board.y - m_LastPointer.y;
  // Updated even when shifting is off, so the first drag after a change of mode does not start
  // with a jump.
  m_LastPointer = board;
  if (!ShiftModeActive() || !AllowsMove(kMoveShift)) return RESULT_FAILED;
  if (m_GrabColumn != -1 && m_GrabRow != -1) {
    // The first move decides whether the row or the column follows.
    if (std::fabs(dx) > std::fabs(dy)) {
      m_DragOffset.x += dx;
      // Dropping the column leaves m_GrabRow as the line being dragged; the other branch does the
      // reverse. From here on just one of the two is set.
      m_GrabColumn = -1;
    } else {
      m_DragOffset.y += dy;
      m_GrabRow = -1;
    }
  } else if (m_GrabColumn != -1 || m_GrabRow != -1) {
    if (m_DragOffset.x != 0.0f) {
      m_DragOffset.x += dx;
    } else if (m_DragOffset.y != 0.0f) {
      m_DragOffset.y += dy;
    }
  }
  if (AllowsMove(kMoveOneCell)) {
    // A one-cell stage never lets the line follow the pointer further than one cell either way.
    m_DragOffset.x = std::fmax(-m_CellWidth, std::fmin(m_CellWidth, m_DragOffset.x));
    m_DragOffset.y = std::fmax(-m_CellHeight, std::fmin(m_CellHeight, m_DragOffset.y));
  }
  RemoveHintParticle();
  return RESULT_FAILED;
}

TResult CScreenLayeredLevelMatch3::OnMouseUp(float x, float y) {
  (void)x;
  (void)y;
  if (m_State == kLevelStateFinished || m_AnimState != kMatch3Idle) return RESULT_FAILED;
  const bool grabbed = m_GrabColumn != -1 || m_GrabRow != -1;
  // The drop needs the grabbed line and the drag offset, so it comes before they are cleared
  // below.
  if (AllowsMove(kMoveShift)) DropLine();
  if (grabbed) PlayStageSound(&Match3StageRecord::clickSound);
  m_GrabColumn = m_GrabRow = -1;
  m_DragOffset = C3DVector3{};
  m_LastPointer = C3DVector3{};
  return RESULT_FAILED;
}

// Turns the drag into whole cells and either rotates the line or sends it back. An accepted shift
// goes straight to vanishing, since the drag has already shown the movement. With nx at 2, shift
// is -2 and place 5 of the row receives the gem of place 3.
void CScreenLayeredLevelMatch3::DropLine() {
  int32_t nx = 0, ny = 0;
  if (!GetDropMove(m_DragOffset.x, m_DragOffset.y, m_CellWidth, m_CellHeight, &nx, &ny)) return;
  const bool column = ny != 0;
  const int32_t line = column ? m_GrabColumn : m_GrabRow;
  if (line == -1) return;
  // A line moved n cells toward its start holds, at each place, the gem n cells further on.
  const int32_t shift = column ? -ny : -nx;
  const int32_t shiftColumn = column ? line : -1;
  const int32_t shiftRow = column ? -1 : line;
  const Match3Board board = Board();
  if (match3::IsShiftAccepted(board, shiftColumn, shiftRow, shift, kPairNeed)) {
    match3::RotateLine(board, shiftColumn, shiftRow, shift);
    m_AnimState = kMatch3Vanishing;
    FindLines();
  } else if (column) {
    StartSnapBack(line, kMatch3NoLine, m_DragOffset.y);
  } else {
    StartSnapBack(kMatch3NoLine, line, m_DragOffset.x);
  }
  // A selected index would now name another gem if the line was rotated.
  m_Selected = kMatch3NoCell;
}

// Stars and links answer even during an animation, while buttons and cells wait for the idle
// state. A first click selects a cell, a second on it clears it, one on a neighbour tries the
// swap, and one further off moves the selection there.
TResult CScreenLayeredLevelMatch3::OnClick(float x, float y) {
  if (Succeeded(ClickStar(x, y, -1)) || Succeeded(ClickLink(x, y))) return RESULT_OK;
  if (m_State == kLevelStateFinished || m_AnimState != kMatch3Idle) return RESULT_FAILED;
  const C3DVector3 board = MiniGameBoardPoint(*this, x, y);
  CPelagoWorld* world = PelagoWorld();
  if (world != nullptr && world->m_pMenuDialog != nullptr) OnButton(world->m_pMenuDialog->GetClickedButton());
  int32_t column, row;
  if (!HitCell(board.x, board.y, &column, &row)) return RESULT_FAILED;
  // Taken after OnButton, because a reset there frees the old cells and sets new ones.
  const Match3Board cells = Board();
  const int32_t i = row * cells.columns + column;
  if (i == m_Selected) {
    m_Selected = kMatch3NoCell;
    return RESULT_FAILED;
  }
  if (!SwapModeActive()) return RESULT_FAILED;
  if (m_Selected == kMatch3NoCell || !match3::AreNeighbourCells(cells, m_Selected, i)) {
    m_Selected = static_cast<uint16_t>(i);
    return RESULT_FAILED;
  }
  const bool valid = match3::IsSwapAccepted(cells, m_Selected, i);
  SwapCells(m_Selected, i, valid);
  m_Selected = kMatch3NoCell;
  if (valid) RemoveHintParticle();
  PlayStageSound(&Match3StageRecord::clickSound);
  m_GrabColumn = m_GrabRow = -1;
  return RESULT_OK;
}

void CScreenLayeredLevelMatch3::OnButton(int32_t button) {
  CGameData* game = GetGameData(m_pWorld);
  switch (button) {
    case kMiniGameButtonReset:
      FillBoard(false);
      PlayStageSound(&Match3StageRecord::clickSound);
      // Restarts the solve charge only where its button is charging but no charge is running; one
      // under way keeps its remaining time.
      if (m_Buttons[kMiniGameButtonSolveCharging] != 0 && game->SolveChargeRunning == 0.0f) {
        game->SolveChargeRunning = game->SolveCharge;
      }
      break;
    case kMiniGameButtonSolveCharged:
      RemoveMostFrequentGem();
      PlayStageSound(&Match3StageRecord::clickSound);
      m_Buttons[kMiniGameButtonSolveCharged] = 0;
      m_Buttons[kMiniGameButtonSolveCharging] = 1;
      game->SolveChargeRunning = game->SolveCharge;
      break;
    case kMiniGameButtonSkipCharged:
      // Set directly and not through TestTarget, so a skipped stage gives no hint award and no
      // solved sound.
      m_Solved = 1;
      PlayStageSound(&Match3StageRecord::clickSound);
      break;
    case kMatch3ButtonToShift:
      SwitchMode(true);
      break;
    case kMatch3ButtonToSwap:
      SwitchMode(false);
      break;
    default:
      break;
  }
}

void CScreenLayeredLevelMatch3::SwitchMode(bool toShift) {
  // Each pair of buttons changes only if the stage allows its move. IsPlaySound refuses a saved
  // block with buttons of a move the stage lacks, so setting them regardless would make the save
  // unreadable.
  if (AllowsMove(kMoveShift)) {
    m_Buttons[kMatch3ButtonShiftActive] = toShift ? 1 : 0;
    m_Buttons[kMatch3ButtonToShift] = toShift ? 0 : 1;
  }
  if (AllowsMove(kMoveSwap)) {
    m_Buttons[kMatch3ButtonSwapActive] = toShift ? 0 : 1;
    m_Buttons[kMatch3ButtonToSwap] = toShift ? 1 : 0;
  }
  m_GrabColumn = m_GrabRow = -1;
  m_Selected = kMatch3NoCell;
  PlayStageSound(&Match3StageRecord::clickSound);
}
