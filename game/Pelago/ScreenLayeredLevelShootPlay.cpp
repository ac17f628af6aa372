// The gallery's rules: the stage's places and picture, the spawns, the targets' lives, the
// clicks, the score and its popups, the buttons and the end of the stage.
#include <initializer_list>

#include "ManagedWorld/ManagedWorld.h"
#include "Pelago/Borders.h"
#include "Pelago/GameData.h"
#include "Pelago/Hint.h"
#include "Pelago/Menus.h"
#include "Pelago/MiniGameCharge.h"
#include "Pelago/MiniGameLevel.h"
#include "Pelago/Particules.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelShoot.h"
#include "Pelago/Toolbar.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DObject.h"
#include "Textures/TextureLoaders.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsString.h"

namespace {

// Runs the shooting round: CheckEnd counts down to SpawnTargets, ages the targets and fades the
// popups, while OnClick turns a click into a hit. ScoreHit and AddSolvePopup leave the score alone
// and put their points in a popup; AdvancePopups adds them once it has faded and then has
// TestScore decide whether the round is won or lost. The methods share m_pEntries, one entry per
// place, where the slot kFreePlace marks an empty one. In a grid stage the places have to be laid
// before a target's position is asked for.
constexpr int32_t kBurstTexture = 1;
constexpr int32_t kBurstEnvelope = 3;
constexpr float kHitBurstSize = 1.0f;
constexpr uint32_t kBurstIgnored = 0xFFFFFFFF;
constexpr uint32_t kSpawnTries = 3;
// The world's time factor counts frames of this rate: a factor of 1.5 advances targets and popups
// by 0.05 seconds.
constexpr float kFramesPerSecond = 30.0f;

}  // namespace

TResult CScreenLayeredLevelShoot::ComputeGridPlaces(ShootStage* stage) {
  CPelagoWorld* world = PelagoWorld();
  const CGameData* game = GetGameData(m_pWorld);
  if (world == nullptr || game == nullptr) return RESULT_FAILED;
  // The old places go first and the pointer is cleared, so a failed allocation or an empty grid
  // leaves null, which PlacePosition answers with the origin, and not a stale array.
  MemoryFree(stage->gridPlaces, __FILE__, __LINE__);
  stage->gridPlaces = nullptr;
  const uint32_t places = uint32_t{stage->columns} * stage->rows;
  if (places == 0) return RESULT_OK;
  // Three floats per place, x, y and z, in the order PlacePosition reads them: place 5 starts at
  // float 15.
  stage->gridPlaces = static_cast<float*>(MemoryAlloc(uint64_t{places} * 3 * sizeof(float), __FILE__, __LINE__));
  if (stage->gridPlaces == nullptr) return RESULT_FAILED;
  const float zx = world->GetCoverZoomX(m_ReferenceWidth, HidesToolbarSide());
  const float zy = world->GetCoverZoomY(m_ReferenceHeight, HidesObjectList());
  const float left = HidesToolbarSide() || world->m_pToolbar == nullptr ? 0.0f : world->m_pToolbar->SideColumnWidth();
  // Dividing by the count plus one gives the spacing: a background 800 wide with 3 columns has
  // steps of 200 before the zoom. The left edge starts after the toolbar's side column when that
  // column is shown.
  const ShootGrid grid{stage->columns,
                       stage->rows,
                       left,
                       zy * stage->gridTop,
                       game->BackgroundSize[2] / static_cast<float>(stage->columns + 1) * zx,
                       game->BackgroundSize[3] / static_cast<float>(stage->rows + 1) * zy};
  shoot::LayGrid(grid, stage->gridPlaces);
  return RESULT_OK;
}

TResult CScreenLayeredLevelShoot::LayoutTargets() {
  ShootStage* stage = CurrentShootStage();
  if (stage == nullptr || m_pModel == nullptr) return RESULT_FAILED;
  // Every slot's element is checked before anything changes, since it later serves as a group
  // number of the model. The cast makes a negative element a huge number, so this one comparison
  // refuses it too.
  for (uint32_t i = 0; i < m_SlotCount; ++i) {
    if (static_cast<uint32_t>(m_pSlots[i].element) >= m_pModel->GetGroupCount()) return RESULT_FAILED;
  }
  if (stage->grid != 0 && Failed(ComputeGridPlaces(stage))) return RESULT_FAILED;
  // A stage without a picture is complete here and its groups keep the textures they have.
  if (stage->picture[0] == '\0') return RESULT_OK;
  char16_t name[kStageNameBytes];
  if (m_pStageTexture == nullptr || !StringToWide(stage->picture, name, kStageNameBytes) ||
      Failed(AutoLoadTexture(static_cast<uint8_t>(SourceSelector() & 0xF), m_pStageTexture, name, m_pWorld))) {
    return RESULT_FAILED;
  }
  for (uint32_t i = 0; i < m_SlotCount; ++i) {
    const uint32_t group = static_cast<uint32_t>(m_pSlots[i].element);
    // Two slots may share an element: releasing the stage texture there would hand it to the
    // renderer's deletion.
    if (m_pModel->GetGroupTexture(group, 0) == m_pStageTexture) continue;
    m_pModel->ReleaseGroupTexture(group, 0);
    m_pModel->SetGroupTexture(m_pStageTexture, group, 0);
  }
  return RESULT_OK;
}

TResult CScreenLayeredLevelShoot::EnterStage(int32_t mode) {
  if (Failed(CScreenLayeredLevelBase::EnterStage(mode))) return RESULT_FAILED;
  ShootStage* stage = CurrentShootStage();
  CPelagoWorld* world = PelagoWorld();
  CGameData* game = GetGameData(m_pWorld);
  if (stage == nullptr || world == nullptr || game == nullptr) return RESULT_FAILED;
  m_StageFailed = 0;
  // A grid stage reached inside the level has no places of its own yet; the picture stays the
  // one of the load.
  if (m_Loaded != 0 && stage->grid != 0 && stage->gridPlaces == nullptr && Failed(ComputeGridPlaces(stage))) {
    return RESULT_FAILED;
  }
  ResetRound(true);
  ResetMiniGameCharges(game);
  if (world->m_pMenuDialog == nullptr || Failed(world->m_pMenuDialog->LoadGamesButtons())) return RESULT_FAILED;
  return RESULT_OK;
}

void CScreenLayeredLevelShoot::OnStageStart() {
  CScreenLayeredLevelBase::OnStageStart();
  const ShootStage* stage = CurrentShootStage();
  if (stage == nullptr) return;
  for (uint32_t i = 0; i < m_SlotCount; ++i) {
    if (m_pSlots[i].enabled == 0) continue;
    // EntryKind looks a kind up through an entry, so a throwaway one is made for each enabled slot
    // just to reach its hit sound.
    const ShootEntry shown{static_cast<uint8_t>(i), {}, 0.0f, 0, {}, kTargetAppearing};
    if (const ShootKind* kind = EntryKind(shown)) ReadySound(kind->hitSound, 0);
  }
  for (const uint16_t sound : {stage->buttonSound, stage->missSound, stage->winSound}) ReadySound(sound, 0);
}

// The result is 0 on every path; the end of the stage is handled inside EndMiniGameStage. When
// that call reports an end, the rest of the frame is skipped. In a finished level nothing spawns
// any more, but targets and popups still run out their fades.
int32_t CScreenLayeredLevelShoot::CheckEnd() {
  ShootStage* stage = CurrentShootStage();
  CPelagoWorld* world = PelagoWorld();
  if (stage == nullptr || world == nullptr) return 0;
  const float timeFactor = static_cast<float>(m_pWorld->timeFactor);
  if (m_State != kLevelStateFinished) {
    if (EndMiniGameStage(*this, m_Won != 0, stage->nextLevel, stage->nextStage) != MiniGameEnd::kNotEnded) return 0;
    // The timer is in frames, not seconds: a delay of 2 seconds is stored as 60 and loses the time
    // factor on each call.
    m_SpawnTimer -= timeFactor;
    if (m_SpawnTimer < 0.0f) SpawnTargets();
  }
  const float seconds = timeFactor / kFramesPerSecond;
  AdvanceEntries(seconds);
  AdvancePopups(seconds);
  return 0;
}

void CScreenLayeredLevelShoot::AdvanceEntries(float seconds) {
  const uint32_t places = m_pEntries != nullptr ? PlaceCount() : 0;
  for (uint32_t i = 0; i < places; ++i) {
    ShootEntry& entry = m_pEntries[i];
    if (entry.slot == kFreePlace) continue;
    const ShootKind* kind = EntryKind(entry);
    // AdvanceTarget works on the entry in place and may change its state, while ScoreHit picks the
    // points by state. The copy keeps the state the target had before the step, so an escape is
    // still paid as one.
    const ShootEntry before = entry;
    const TargetStep step = shoot::AdvanceTarget(&entry, seconds, kind != nullptr ? kind->appearSeconds : 0.0f,
                                                 kind != nullptr ? kind->vanishSeconds : 0.0f);
    if (step == TargetStep::kEscaped && m_State != kLevelStateFinished) ScoreHit(before, i);
  }
}

// Walks the list with its built-in cursor, so GetNext or RemoveCurrent must follow directly on the
// popup just handled. Several popups can end in one call, and each is tested against the score by
// itself.
void CScreenLayeredLevelShoot::AdvancePopups(float seconds) {
  const ShootStage* stage = CurrentShootStage();
  uintptr_t value = m_Popups.GetHead();
  while (value != 0) {
    auto* popup = reinterpret_cast<ScorePopup*>(value);
    if (!shoot::FadePopup(popup, seconds)) {
      value = m_Popups.GetNext();
      continue;
    }
    // The sum is made in 64 bits so that it can't overflow, then held between INT32_MIN and the
    // target: a score of 95 with a popup of 10 and a target of 100 becomes 100.
    const int64_t score = int64_t{m_Score} + popup->value;
    m_Score = score > stage->target ? stage->target : score < INT32_MIN ? INT32_MIN : static_cast<int32_t>(score);
    // Cleared before the test, because a win returns with this popup still in the list. At 0 it
    // adds nothing if it is met again, and Render skips it.
    popup->value = 0;
    // An ended round touches nothing more: a lost one has deleted every popup, this one too.
    if (m_State != kLevelStateFinished && Succeeded(TestScore())) return;
    MemoryFree(popup, __FILE__, __LINE__);
    value = m_Popups.RemoveCurrent();
  }
}

// Tells whether a target of this slot would stand too near one already shown, using the larger
// hint radius of the two: radii 40 and 60 at distance 50 crowd, at distance 60 they don't.
// Distances run between the elements' own positions, also in a grid stage, so a second target of
// the same slot is at distance 0 and is refused whenever its radius is above 0. The caller makes
// sure m_pEntries exists.
bool CScreenLayeredLevelShoot::TargetsCrowd(uint32_t slot, uint32_t exceptPlace) const {
  const ScreenElement& candidate = m_pElements[m_pSlots[slot].element];
  const uint32_t places = PlaceCount();
  for (uint32_t i = 0; i < places; ++i) {
    const ShootEntry& entry = m_pEntries[i];
    if (i == exceptPlace || entry.slot == kFreePlace) continue;
    const ScreenElement& shown = m_pElements[m_pSlots[entry.slot].element];
    const C3DVector3 apart(candidate.position.x - shown.position.x, candidate.position.y - shown.position.y,
                           candidate.position.z - shown.position.z);
    const float radius = candidate.hintRadius > shown.hintRadius ? candidate.hintRadius : shown.hintRadius;
    if (m_pWorld->math->Vec3Length(&apart) < radius) return true;
  }
  return false;
}

void CScreenLayeredLevelShoot::SpawnTargets() {
  const ShootStage* stage = CurrentShootStage();
  if (stage == nullptr) return;
  const uint32_t places = m_pEntries != nullptr ? PlaceCount() : 0;
  uint32_t free = 0;
  for (uint32_t i = 0; i < places; ++i) free += m_pEntries[i].slot == kFreePlace ? 1 : 0;
  // Set before the early returns below, so a call that can spawn nothing still waits a full delay
  // before the next one.
  m_SpawnTimer = static_cast<float>(kFramesPerSecond * shoot::DrawBetween(NextDraw(), stage->minSpawnDelay,
                                                                           stage->maxSpawnDelay));
  bool anyEnabled = false;
  for (uint32_t i = 0; i < m_SlotCount; ++i) anyEnabled = anyEnabled || m_pSlots[i].enabled != 0;
  // Without an enabled slot the slot draw below would never end.
  if (!anyEnabled || places == 0) return;
  uint32_t count = shoot::DrawAmong(NextDraw(), stage->spawnBound);
  // With 2 free places a draw of 3 is cut to 2. The place draw below relies on this, as it loops
  // until it meets a free place.
  if (count > free) count = free;
  for (uint32_t target = 0; target < count; ++target) {
    // Each try draws a new slot and a new place. A target that is crowded three times is dropped,
    // so fewer than count may appear.
    for (uint32_t attempt = 0; attempt < kSpawnTries; ++attempt) {
      uint32_t slot;
      do slot = shoot::DrawAmong(NextDraw(), m_SlotCount);
      while (m_pSlots[slot].enabled == 0);
      // A place is free: no more targets are drawn than there were free places.
      uint32_t place;
      do place = shoot::DrawAmong(NextDraw(), places);
      while (m_pEntries[place].slot != kFreePlace);
      if (TargetsCrowd(slot, place)) continue;
      const double lifetime = shoot::DrawBetween(NextDraw(), stage->minLifetime, stage->maxLifetime);
      // The lifetime is cut to whole units: a draw of 2.9 is stored as 2.
      m_pEntries[place] = ShootEntry{static_cast<uint8_t>(slot), {}, 0.0f, static_cast<uint8_t>(lifetime), {},
                                     kTargetAppearing};
      break;
    }
  }
}

// In a grid stage the place decides the position, elsewhere the slot's element does and the place
// is ignored.
C3DVector3 CScreenLayeredLevelShoot::PlacePosition(const ShootEntry& entry, uint32_t place) const {
  const ShootStage* stage = CurrentShootStage();
  if (stage != nullptr && stage->grid != 0) {
    if (stage->gridPlaces == nullptr) return C3DVector3(0.0f, 0.0f, 0.0f);
    const float* at = stage->gridPlaces + 3 * uint64_t{place};
    return C3DVector3(at[0], at[1], at[2]);
  }
  return m_pElements[m_pSlots[entry.slot].element].position;
}

// Pays by the entry's state, so the caller must set the state first: escape points while escaping,
// hit points once hit, otherwise 0. The points go into a popup at the target's transformed
// position with z set to 0; zero points make no popup.
int32_t CScreenLayeredLevelShoot::ScoreHit(const ShootEntry& entry, uint32_t place) {
  const ShootKind* kind = EntryKind(entry);
  const CGameData* game = GetGameData(m_pWorld);
  if (kind == nullptr || game == nullptr) return 0;
  const int32_t points = entry.state == kTargetEscaping ? kind->escapePoints
                         : entry.state == kTargetHit    ? kind->hitPoints
                                                        : 0;
  if (points != 0) {
    const C3DVector3 position = PlacePosition(entry, place);
    C3DVector3 at;
    m_pWorld->math->TransformPointXYZ(&at, position.x, position.y, position.z, &game->SceneMatrix);
    at.z = 0.0f;
    AddPopup(kind->vanishSeconds, at, points);
  }
  return points;
}

// Places the stage's solve points at the upper edge of the hint gauge: a gauge at y 500 with half
// size 40 gives 460. They reach the score like those of a hit, when the popup has faded.
void CScreenLayeredLevelShoot::AddSolvePopup() {
  const ShootStage* stage = CurrentShootStage();
  CPelagoWorld* world = PelagoWorld();
  if (stage == nullptr || world == nullptr || stage->solvePoints == 0) return;
  const float x = HidesToolbarSide() || world->m_pToolbar == nullptr ? 0.0f : world->m_pToolbar->SideColumnWidth();
  const float y = world->m_pHint != nullptr ? world->m_pHint->GetGaugePosition()[1] - world->m_pHint->GetGaugeHalfSize() : 0.0f;
  AddPopup(stage->solvePopupSeconds, C3DVector3(x, y, 0.0f), stage->solvePoints);
}

// RESULT_OK means that the round has just ended, by a win or by a loss; RESULT_FAILED means that
// it goes on. AdvancePopups stops its walk on the first.
TResult CScreenLayeredLevelShoot::TestScore() {
  const ShootStage* stage = CurrentShootStage();
  if (stage == nullptr) return RESULT_FAILED;
  // The check of m_Won lets the win sound and the hints come once only, though the score stays at
  // the target.
  if (m_Score >= stage->target && m_Won == 0) {
    m_Won = 1;
    PlaySound(stage->winSound);
    if (CPelagoWorld* world = PelagoWorld(); world != nullptr && world->m_pHint != nullptr) {
      world->m_pHint->AddHints(stage->hintsOnWin);
    }
    return RESULT_OK;
  }
  // Reaching the losing score is enough: with -50, a score of -49 plays on and -50 loses.
  if (m_Score > stage->losingScore) return RESULT_FAILED;
  if (stage->loseTextOff == 0 && stage->loseText != -1) PushText(stage->loseText);
  ResetRound(false);
  return RESULT_OK;
}

TResult CScreenLayeredLevelShoot::OnClick(float x, float y) {
  // Stars and links come before the state check, so they can still be clicked in a finished level.
  if (Succeeded(ClickStar(x, y, -1)) || Succeeded(ClickLink(x, y))) return RESULT_OK;
  const ShootStage* stage = CurrentShootStage();
  CPelagoWorld* world = PelagoWorld();
  CGameData* game = GetGameData(m_pWorld);
  if (stage == nullptr || world == nullptr || game == nullptr || m_State == kLevelStateFinished || m_Won != 0) {
    return RESULT_FAILED;
  }
  switch (world->m_pMenuDialog != nullptr ? world->m_pMenuDialog->GetClickedButton() : kNoInGameButton) {
    case kMiniGameButtonReset:
      ResetRound(false);
      PlayButtonSound();
      break;
    case kMiniGameButtonSolveCharged:
      m_Buttons[kMiniGameButtonSolveCharged] = 0;
      m_Buttons[kMiniGameButtonSolveCharging] = 1;
      // The solve button changes from charged to charging and its running charge starts again from
      // the game's set value.
      game->SolveChargeRunning = game->SolveCharge;
      AddSolvePopup();
      PlayButtonSound();
      break;
    case kMiniGameButtonSkipCharged:
      // Marking the round won is all a skip needs, since CheckEnd hands m_Won to EndMiniGameStage.
      // It also shuts TestScore's winning branch, so a skip gives no hints.
      m_Won = 1;
      PlayButtonSound();
      break;
    default:
      break;
  }
  const uint32_t places = m_pEntries != nullptr ? PlaceCount() : 0;
  // Places are tried in index order and the first target under the pointer takes the click;
  // targets already hit let it through to the next.
  for (uint32_t i = 0; i < places; ++i) {
    ShootEntry& entry = m_pEntries[i];
    if (entry.slot == kFreePlace || entry.state == kTargetHit) continue;
    float px = x, py = y;
    if (stage->grid != 0) {
      // The element's shape is tested at its own place.
      const C3DVector3 place = PlacePosition(entry, i);
      C3DVector3 a, b;
      m_pWorld->math->TransformPointXYZ(&a, place.x, place.y, place.z, &game->SceneMatrix);
      m_pWorld->math->GetTranslation(&b, &game->SceneMatrix);
      // Moves the click by the distance between the place and the scene's origin: with the place
      // at 300, the origin at 20 and a click at 310, x becomes 30.
      px = x - a.x + b.x;
      py = y - a.y + b.y;
    }
    if (Failed(HitTestElement(static_cast<uint32_t>(m_pSlots[entry.slot].element), px, py, nullptr, nullptr))) continue;
    // A target hit while it appears or escapes keeps its partial progress; a fully shown one is
    // put at 1, the top of the range.
    if (entry.state == kTargetShown) entry.progress = 1.0f;
    // Must come before ScoreHit, which would otherwise pay by the old state.
    entry.state = kTargetHit;
    ScoreHit(entry, i);
    const ShootKind* kind = EntryKind(entry);
    if (world->m_pParticules != nullptr && kind != nullptr) {
      const C3DVector3 at(x, y, 0.0f);
      world->m_pParticules->BurstAround(&at, kBurstTexture, kind->burstKind + 4, kBurstEnvelope, kHitBurstSize,
                                        kBurstIgnored, nullptr);
    }
    if (kind != nullptr) PlaySound(kind->hitSound);
    return RESULT_OK;
  }
  PlaySound(stage->missSound);
  return RESULT_FAILED;
}

void CScreenLayeredLevelShoot::Update() {
  CPelagoWorld* world = PelagoWorld();
  if (world == nullptr) return;
  if (world->m_pBorders != nullptr) world->m_pBorders->Update();
  UpdateMiniGameCharges(*this, m_Buttons);
}

