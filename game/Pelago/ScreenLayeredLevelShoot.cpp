/*
 * Sets up and tears down what a shooting round runs on: the stage texture, the slot and stage
 * tables, the entries for the current stage's places, and the score popups. Create makes the
 * texture object once, UnloadReleaseModel takes it off the model but keeps it, and Release deletes
 * it. ResetRound builds a fresh set of entries, so the current stage must be chosen before it
 * runs. The free helpers null what they free, which lets Release, the destructor and a new
 * description call them in turn.
 */
#include "Pelago/ScreenLayeredLevelShoot.h"

#include "Pelago/GameData.h"
#include "Pelago/Hint.h"
#include "Pelago/Menus.h"
#include "Pelago/MiniGameCharge.h"
#include "Pelago/PelagoWorld.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsRandom.h"

namespace {

// The stage picture's texture: plain, under the key of the level pictures.
constexpr uint32_t kStageTextureFlags = 1;
constexpr uint32_t kStageTextureKey = 0x52;

}  // namespace

CScreenLayeredLevelShoot::CScreenLayeredLevelShoot(CWorldData* world, uint16_t index)
    : CScreenLayeredLevelMiniGame(world, index), m_ScoreAnchor(0.0f, 0.0f, 0.0f) {
  m_TypeCode = kScreenTypeShoot;
}

// The tables are freed here because a base destructor can no longer reach this class's
// FreeLevelAdditions override.
CScreenLayeredLevelShoot::~CScreenLayeredLevelShoot() {
  FreeEntries();
  FreeLevelAdditions();
  DeletePopups();
}

TResult CScreenLayeredLevelShoot::Create() {
  if (Failed(CScreenLayeredLevelBase::Create())) return RESULT_FAILED;
  C3DEngine* renderer = RendererOf(m_pWorld);
  if (renderer == nullptr) return RESULT_FAILED;
  m_pStageTexture = renderer->CreateTexture(kStageTextureFlags, kStageTextureKey);
  return m_pStageTexture != nullptr ? RESULT_OK : RESULT_FAILED;
}

TResult CScreenLayeredLevelShoot::Release() {
  if (m_pStageTexture != nullptr) {
    if (C3DEngine* renderer = RendererOf(m_pWorld)) renderer->DeleteTexture(m_pStageTexture, 1);
    m_pStageTexture = nullptr;
  }
  // The stage tables hang from the stage records, so they go before the base Release handles those
  // records.
  FreeEntries();
  FreeLevelAdditions();
  DeletePopups();
  return CScreenLayeredLevelBase::Release();
}

void CScreenLayeredLevelShoot::FreeLevelAdditions() {
  MemoryFree(m_pSlots, __FILE__, __LINE__);
  m_pSlots = nullptr;
  // Zeroed with the pointer, so that loops bounded by the slot count never index a freed table.
  m_SlotCount = 0;
  for (uint32_t i = 0; i < m_StageCount; ++i) {
    ShootStage* stage = ShootStageAt(i);
    if (stage == nullptr) break;
    MemoryFree(stage->kinds, __FILE__, __LINE__);
    MemoryFree(stage->slotKinds, __FILE__, __LINE__);
    MemoryFree(stage->gridPlaces, __FILE__, __LINE__);
    stage->kinds = nullptr;
    stage->kindCount = 0;
    stage->slotKinds = nullptr;
    stage->gridPlaces = nullptr;
  }
}

TResult CScreenLayeredLevelShoot::AllocateStages(uint32_t count) {
  if (count == 0) return RESULT_OK;
  // The record size passed is the derived one; ShootStageAt casts each record to ShootStage and
  // would read past a smaller one.
  return AllocateLevelStages(count, sizeof(ShootStage));
}

TResult CScreenLayeredLevelShoot::UnloadReleaseModel() {
  // The unload releases every group's texture: the stage texture is this level's, not the model's.
  for (uint32_t i = 0; m_pModel != nullptr && i < m_SlotCount; ++i) {
    const uint32_t group = static_cast<uint32_t>(m_pSlots[i].element);
    // Comparing textures leaves a group that carries its own texture to the base unload.
    if (group < m_pModel->GetGroupCount() && m_pModel->GetGroupTexture(group, 0) == m_pStageTexture) {
      m_pModel->SetGroupTexture(nullptr, group, 0);
    }
  }
  const TResult result = CScreenLayeredLevelBase::UnloadReleaseModel();
  // The pointer stays set, because Create is what makes the object and a later load can use it
  // again.
  if (m_pStageTexture != nullptr) m_pStageTexture->Release();
  DeletePopups();
  CPelagoWorld* world = PelagoWorld();
  if (world != nullptr && world->m_pMenuDialog != nullptr) world->m_pMenuDialog->ReleaseGamesButtons();
  return result;
}

void CScreenLayeredLevelShoot::OnTimeOver() {
  m_StageFailed = 1;
  m_TimeOver = 1;
}

uint32_t CScreenLayeredLevelShoot::PlaceCount() const {
  const ShootStage* stage = CurrentShootStage();
  if (stage == nullptr) return 0;
  // A grid of 4 columns and 3 rows has 12 places however many slots the level has; without a grid,
  // 12 slots give 12 places.
  return stage->grid != 0 ? uint32_t{stage->columns} * stage->rows : m_SlotCount;
}

const ShootKind* CScreenLayeredLevelShoot::EntryKind(const ShootEntry& entry) const {
  const ShootStage* stage = CurrentShootStage();
  if (stage == nullptr || stage->slotKinds == nullptr || entry.slot >= m_SlotCount) return nullptr;
  const uint8_t kind = stage->slotKinds[entry.slot];
  // Reading checks the kind byte of enabled slots only, so a disabled slot may hold one past the
  // table; it yields null here.
  return kind < stage->kindCount ? &stage->kinds[kind] : nullptr;
}

bool CScreenLayeredLevelShoot::MakeEntries() {
  FreeEntries();
  const uint32_t count = PlaceCount();
  // A stage without places succeeds with a null entry array, so callers can't take true to mean
  // that entries exist.
  if (count == 0) return true;
  m_pEntries = static_cast<ShootEntry*>(MemoryCalloc(count, sizeof(ShootEntry), __FILE__, __LINE__));
  if (m_pEntries == nullptr) return false;
  // The zeroed memory would otherwise read as a target of slot 0 at every place.
  for (uint32_t i = 0; i < count; ++i) m_pEntries[i].slot = kFreePlace;
  return true;
}

void CScreenLayeredLevelShoot::FreeEntries() {
  MemoryFree(m_pEntries, __FILE__, __LINE__);
  m_pEntries = nullptr;
}

void CScreenLayeredLevelShoot::DeletePopups() {
  // The list holds addresses as integers, and 0 ends the walk.
  for (uintptr_t value = m_Popups.GetHead(); value != 0; value = m_Popups.RemoveCurrent()) {
    MemoryFree(reinterpret_cast<ScorePopup*>(value), __FILE__, __LINE__);
  }
}

TResult CScreenLayeredLevelShoot::AddPopup(float duration, const C3DVector3& at, int32_t value) {
  auto* popup = static_cast<ScorePopup*>(MemoryAlloc(sizeof(ScorePopup), __FILE__, __LINE__));
  if (popup == nullptr) return RESULT_FAILED;
  *popup = ScorePopup{1.0f, duration, at.x, at.y, at.z, value};
  if (Failed(m_Popups.AddTail(reinterpret_cast<uintptr_t>(popup)))) {
    // The list did not take the popup, so it is still owned here.
    MemoryFree(popup, __FILE__, __LINE__);
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

uint32_t CScreenLayeredLevelShoot::NextDraw() { return NextRandom(&m_pWorld->random); }

void CScreenLayeredLevelShoot::ResetRound(bool resetButtons) {
  ResetMiniGameButtons(m_Buttons, resetButtons);
  // Without memory for the places the round runs with none.
  MakeEntries();
  m_SpawnTimer = 30.0f;
  // Also forgets the kind picked by the last help page.
  m_HelpKind = -1;
  m_Won = 0;
  m_Score = 0;
  DeletePopups();
  CPelagoWorld* world = PelagoWorld();
  if (world != nullptr && world->m_pHint != nullptr) world->m_pHint->SetFullCharge();
}

void CScreenLayeredLevelShoot::PlayButtonSound() {
  const ShootStage* stage = CurrentShootStage();
  if (stage != nullptr) PlaySound(stage->buttonSound);
}
