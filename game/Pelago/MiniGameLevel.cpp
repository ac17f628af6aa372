/*
 * Gives the mini-game levels their shared per-frame and end-of-stage steps as free functions that
 * work on the level or game data passed in. The running charges live in the game data and the
 * button bytes with the caller, so nothing is kept here between calls. Resetting copies the full
 * charges into the running ones, the update counts those down, and the button bytes it changes are
 * what the button drawing turns into ids.
 */
#include "Pelago/MiniGameLevel.h"

#include "Font/Font.h"
#include "ManagedWorld/ManagedWorld.h"
#include "Pelago/GameData.h"
#include "Pelago/GameString.h"
#include "Pelago/Menus.h"
#include "Pelago/MiniGameCharge.h"
#include "Pelago/Particules.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/PopupText.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DWorldData.h"

namespace {

// The charged buttons sit at the screen's right edge, solve above skip.
constexpr float kButtonBurstX = 0.95f;
constexpr float kSolveBurstY = 0.77f;
constexpr float kSkipBurstY = 0.89f;
constexpr int32_t kBurstTexture = 1;
constexpr int32_t kBurstCellOffset = 4;
constexpr int32_t kBurstEnvelope = 3;
constexpr float kBurstSize = 2.0f;
constexpr uint32_t kBurstIgnored = 0xFFFFFFFF;

// The position is a fraction of the virtual screen, so the burst keeps its place at other sizes:
// at a width of 800, x is 0.95 * 800 = 760.
void BurstOnButton(CScreenLayeredLevelBase& level, float heightFraction) {
  CPelagoWorld* world = level.PelagoWorld();
  if (world == nullptr || world->m_pParticules == nullptr) return;
  const CWorldData* data = level.m_pWorld;
  const C3DVector3 at{kButtonBurstX * data->virtualWidth, heightFraction * data->virtualHeight, 0.0f};
  world->m_pParticules->BurstAround(&at, kBurstTexture, GetGameData(data)->ButtonParticle + kBurstCellOffset,
                                    kBurstEnvelope, kBurstSize, kBurstIgnored, nullptr);
}

// The world's screen state is the overlay, or is about to become it.
bool OverlayShownOrComing(const CPelagoWorld& world) {
  return world.m_ScreenState == kStateLevelOverlay || world.m_PendingScreenState == kStateLevelOverlay;
}

// The world's in-game buttons with just these ids on show, updated and drawn.
void ShowOnlyButtons(CScreenLayeredLevelBase& level, const int32_t* ids, uint32_t count) {
  CPelagoWorld* world = level.PelagoWorld();
  CMenus* menus = world != nullptr ? world->m_pMenuDialog : nullptr;
  if (menus == nullptr) return;
  // Hiding comes first, so that buttons left on show by an earlier call do not stay beside the new
  // ones.
  menus->HideInGameButtons();
  menus->ShowInGameButtons(ids, count);
  menus->UpdateInGameButtons();
  menus->RenderInGameButtons();
}

}  // namespace

void ResetMiniGameCharges(CGameData* game) {
  game->SolveChargeRunning = game->SolveCharge;
  game->SkipChargeRunning = game->SkipCharge;
}

void UpdateMiniGameCharges(CScreenLayeredLevelBase& level, uint8_t* buttons) {
  CGameData* game = GetGameData(level.m_pWorld);
  const float timeFactor = static_cast<float>(level.m_pWorld->timeFactor);
  // The answer is true just on the frame the charge reaches 0, so the burst starts once per
  // charge.
  if (CountDownCharge(&game->SolveChargeRunning, timeFactor, buttons, kMiniGameButtonSolveCharged)) {
    BurstOnButton(level, kSolveBurstY);
  }
  if (CountDownCharge(&game->SkipChargeRunning, timeFactor, buttons, kMiniGameButtonSkipCharged)) {
    BurstOnButton(level, kSkipBurstY);
  }
}

void BurstOnSolveButton(CScreenLayeredLevelBase& level) { BurstOnButton(level, kSolveBurstY); }

C3DVector3 MiniGameBoardPoint(const CScreenLayeredLevelBase& level, float x, float y) {
  C3DMath* math = level.m_pWorld->math;
  // A copy is inverted, because MatrixInvert works in place and the game data's scene matrix must
  // stay as it is.
  C3DMatrix inverse = GetGameData(level.m_pWorld)->SceneMatrix;
  math->MatrixInvert(&inverse);
  C3DVector3 point{};
  math->TransformPointXYZ(&point, x, y, 0.0f, &inverse);
  return point;
}

void QueueMiniGameLeaving(CScreenLayeredLevelBase& level) {
  LevelStage* stage = level.CurrentStageRecord();
  if (stage == nullptr || level.m_StageFailed != 0) return;
  StageMessage& leave = stage->leave;
  // A text of -1 means there is none. A repeating text leaves shown at 0, so the next call queues
  // it again.
  if (leave.shown == 0 && leave.text != -1) {
    level.PushText(leave.text);
    leave.shown = leave.repeat == 0 ? 1 : 0;
  }
  // The leaving objective is the stage's fifth message, which only the profile fills.
  if (CPelagoWorld* world = level.PelagoWorld()) world->SetObjective(stage->extra);
}

MiniGameEnd EndMiniGameStage(CScreenLayeredLevelBase& level, bool done, int32_t levelLink, int32_t stageLink) {
  CPelagoWorld* world = level.PelagoWorld();
  if (world == nullptr || !done || world->m_LevelEndCode != 0 || world->m_PanelEndCode != 0 ||
      level.m_TimeOver != 0 || OverlayShownOrComing(*world)) {
    return MiniGameEnd::kNotEnded;
  }
  // A replay follows neither link, and the level's state is left alone here.
  if (level.IsReplaying()) {
    world->ShowMoreBonus();
    return MiniGameEnd::kReplay;
  }
  if (levelLink != -1) {
    // A failed request exits the level, yet the caller still gets kEnded.
    if (Failed(world->RequestLevel(levelLink))) level.ExitLevel();
  } else if (stageLink != -1) {
    world->RequestStage(stageLink);
  } else {
    level.m_State = kLevelStateFinished;
  }
  return MiniGameEnd::kEnded;
}

void DrawMiniGameHelpText(CScreenLayeredLevelBase& level, uint16_t hintAward) {
  CPelagoWorld* world = level.PelagoWorld();
  if (world == nullptr || world->m_pPopupTuto == nullptr || world->m_pMainFont == nullptr) return;
  const CManagedWorld* managed = world;
  const char16_t* page = world->m_pPopupTuto->GetPage();
  if (page == nullptr) return;
  // The text is built in the world's shared buffer, so whatever it held before is overwritten.
  char16_t* text = level.m_pWorld->sharedText;
  const char16_t separator = SeparatorSymbol(managed->m_pStringsManager);
  size_t length = 0;
  // The bound keeps one unit free for the terminator; a longer page is cut.
  for (; length + 1 < kWorldSharedTextUnits && page[length] != 0; ++length) {
    const char16_t unit = page[length];
    if (unit == separator && hintAward == 0) break;
    text[length] = unit == separator ? u'\n' : unit;
  }
  text[length] = 0;
  const TextStyle& style = managed->m_gameTextStyle;
  managed->m_pMainFont->PrintText(text, 0.0f, 0.0f, 0.0f, GetGameData(level.m_pWorld)->TextFormat,
                                  static_cast<uint32_t>(style.color), style.width, style.height, nullptr, nullptr, 0);
}

void RenderMiniGameButtons(CScreenLayeredLevelBase& level, const uint8_t* buttons, int32_t count) {
  int32_t ids[kInGameButtonCount];
  uint32_t shown = 0;
  // The second bound keeps the writes inside ids when count is larger than the array. Bytes set at
  // 0, 3 and 5 give the list 0, 3, 5 and a shown of 3.
  for (int32_t id = 0; id < count && id < kInGameButtonCount; ++id) {
    if (buttons[id] != 0) ids[shown++] = id;
  }
  ShowOnlyButtons(level, ids, shown);
}

void RenderMiniGameHelpButton(CScreenLayeredLevelBase& level, int32_t button) {
  ShowOnlyButtons(level, &button, 1);
  CPelagoWorld* world = level.PelagoWorld();
  if (world != nullptr && world->m_pPopupTuto != nullptr) world->m_pPopupTuto->Render();
}
