/*
 * Holds the state of a level played in stages and answers questions about camera, mouse and
 * toolbar from the current stage's record. A level class gives its record size to
 * AllocateLevelStages, and later stage lookups step through the array by that size in
 * LevelStageAt. With no current record the answers fall back to free zoom, a scalar of 1 and flags
 * that are off. Lists and sounds hang on the stage records, so they have to be freed before the
 * base screen lets the records go.
 */
#include "Pelago/ScreenLayeredLevelBase.h"

#include "ManagedWorld/ManagedWorld.h"
#include "Pelago/DataFileNames.h"
#include "Pelago/GameData.h"
#include "Pelago/LayeredScreenModels.h"
#include "Pelago/ListSound.h"
#include "Pelago/ParamActionList.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/PopupText.h"
#include "Pelago/ScreenLayeredTimer.h"
#include "Sounds/SoundsManager.h"
#include "Tarnel3D/AudioObject.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsParametersBase.h"
#include "TarnelUtils/UtilsRandom.h"

CScreenLayeredLevelBase::CScreenLayeredLevelBase(CWorldData* world, uint16_t index) : CScreenLayeredBase(world, index) {
  m_TypeCode = kScreenTypeLevel;
}

CScreenLayeredLevelBase::~CScreenLayeredLevelBase() {
  FreeLevelDescription();
  FreeStars();
  MemoryFree(m_pTextQueue, __FILE__, __LINE__);
}

TResult CScreenLayeredLevelBase::Create() {
  if (Failed(CScreenLayeredBase::Create())) return RESULT_FAILED;
  // Drops the stars of an earlier Create and sets the count to 0, which also stands when there is
  // no parameter store.
  FreeStars();
  if (CUtilsParametersBase* store = m_pWorld->gameParameters) {
    const int32_t count = store->GetInt(u"STARS", u"STARS_COUNT_PER_LEVEL", 0);
    // A count outside the range becomes 0 and is not clamped: 70000 gives no stars. 65535 still
    // fits, since its last index, 65534, differs from kNoStar.
    m_StarCount = count > 0 && count <= UINT16_MAX ? static_cast<uint16_t>(count) : 0;
  }
  // The star component sizes the stars from the same setting.
  if (CManagedWorld* managed = ManagedWorld(); managed != nullptr && managed->m_pExternalParameters != nullptr) {
    m_StarHalfSize = managed->m_pExternalParameters->GetFloat(u"HINT", u"STARS_WIDTH", 32.0f) / 2.0f;
  }
  if (m_StarCount != 0) {
    m_pStars = static_cast<StarRecord*>(MemoryCalloc(m_StarCount, sizeof(StarRecord), __FILE__, __LINE__));
    if (m_pStars == nullptr) {
      // The count must not outlive a failed allocation, or it would promise records that do not
      // exist.
      m_StarCount = 0;
      return RESULT_FAILED;
    }
  }
  m_CurrentStar = kNoStar;
  return RESULT_OK;
}

TResult CScreenLayeredLevelBase::Release() {
  // Comes before the base Release because it walks the stage records to reach their lists and
  // sounds.
  FreeLevelDescription();
  FreeStars();
  MemoryFree(m_pTextQueue, __FILE__, __LINE__);
  m_pTextQueue = nullptr;
  m_TextCount = 0;
  return CScreenLayeredBase::Release();
}

// Each pointer is cleared once freed, because this runs in Release and again in the destructor,
// and the second pass may meet the same records. It finds them through LevelStageAt, which calls
// no virtual method and so also works during destruction.
void CScreenLayeredLevelBase::FreeLevelDescription() {
  for (uint32_t i = 0; i < m_StageCount; ++i) {
    LevelStage* stage = LevelStageAt(i);
    if (stage == nullptr) break;
    for (CParamActionList*& list : stage->entryLists) {
      delete list;
      list = nullptr;
    }
    for (CParamActionList*& list : stage->exitLists) {
      delete list;
      list = nullptr;
    }
    MemoryFree(stage->linkSounds, __FILE__, __LINE__);
    stage->linkSounds = nullptr;
  }
  MemoryFree(m_pLinks, __FILE__, __LINE__);
  m_pLinks = nullptr;
  m_LinkCount = 0;
}

void CScreenLayeredLevelBase::FreeStars() {
  MemoryFree(m_pStars, __FILE__, __LINE__);
  m_pStars = nullptr;
  m_StarCount = 0;
  m_CurrentStar = kNoStar;
}

TResult CScreenLayeredLevelBase::LoadReleaseModel() {
  const CGameData* game = GetGameData(m_pWorld);
  // Without game data the models are loaded with a texture shift of 0.
  return LoadScreenModels(this, game != nullptr ? game->TextureShift[0] : 0, pelago::names::kLevelModelFile,
                          pelago::names::kLevelAnimationFile, pelago::names::kLevelCollisionFile);
}

TResult CScreenLayeredLevelBase::UnloadReleaseModel() { return UnloadScreenModels(this); }

TResult CScreenLayeredLevelBase::AllocateStages(uint32_t count) {
  (void)count;
  return RESULT_FAILED;
}

// The size is kept because LevelStageAt needs it as its stride: with records of 2000 bytes, stage
// 2 starts at byte 4000. Zeroed memory matters too, since FreeLevelDescription deletes the list
// pointers of each counted stage, filled or not.
TResult CScreenLayeredLevelBase::AllocateLevelStages(uint32_t count, size_t recordBytes) {
  if (recordBytes < sizeof(LevelStage)) return RESULT_FAILED;
  m_pStages = MemoryCalloc(count, recordBytes, __FILE__, __LINE__);
  if (m_pStages == nullptr) return RESULT_FAILED;
  m_StageRecordBytes = recordBytes;
  return RESULT_OK;
}

// By the record size the level class gave, so that it also serves while the level is destroyed.
LevelStage* CScreenLayeredLevelBase::LevelStageAt(uint32_t i) const {
  if (m_pStages == nullptr || i >= m_StageCount) return nullptr;
  // The address is cast without adjustment, so a level class's record must begin with its
  // LevelStage part. The 64-bit product keeps the offset from wrapping.
  return reinterpret_cast<LevelStage*>(static_cast<uint8_t*>(m_pStages) + uint64_t{i} * m_StageRecordBytes);
}

LayeredStage* CScreenLayeredLevelBase::GetStage(uint32_t i) { return LevelStageAt(i); }

LevelStage* CScreenLayeredLevelBase::CurrentStageRecord() const {
  // A negative stage number means no current stage and must be caught before the cast to unsigned.
  return m_CurrentStage >= 0 ? LevelStageAt(static_cast<uint32_t>(m_CurrentStage)) : nullptr;
}

// Answers null when the world is of another class, so callers have to test the result.
CPelagoWorld* CScreenLayeredLevelBase::PelagoWorld() const {
  return m_pWorld != nullptr ? dynamic_cast<CPelagoWorld*>(m_pWorld->world) : nullptr;
}

bool CScreenLayeredLevelBase::IsReplaying() const {
  const CGameData* game = GetGameData(m_pWorld);
  return game != nullptr && game->PlayMode == kPlayReplay;
}

int32_t CScreenLayeredLevelBase::GetZoomMode() {
  const LevelStage* stage = CurrentStageRecord();
  return stage != nullptr ? static_cast<int32_t>(stage->zoomMode) : kZoomFree;
}

float CScreenLayeredLevelBase::GetStageScalar() {
  const LevelStage* stage = CurrentStageRecord();
  return stage != nullptr ? stage->stageScalar : 1.0f;
}

// Takes a pointer to member so that the yes-or-no questions below share one null check; without a
// current stage each of them is false.
bool CScreenLayeredLevelBase::StageFlag(uint8_t LevelStage::*field) const {
  const LevelStage* stage = CurrentStageRecord();
  return stage != nullptr && stage->*field != 0;
}

bool CScreenLayeredLevelBase::IgnoresWrongClicks() { return StageFlag(&LevelStage::ignoresWrongClicks); }

bool CScreenLayeredLevelBase::TakesMouse() { return StageFlag(&LevelStage::takesMouse); }

bool CScreenLayeredLevelBase::InvertsDrag() { return StageFlag(&LevelStage::invertsDrag); }

bool CScreenLayeredLevelBase::HidesToolbarSide() { return StageFlag(&LevelStage::hidesToolbarSide); }

bool CScreenLayeredLevelBase::HidesObjectList() { return StageFlag(&LevelStage::hidesObjectList); }

bool CScreenLayeredLevelBase::StartsAtTop() { return StageFlag(&LevelStage::startsAtTop); }

// A maximum zoom of 0 from the level means that the game's own value applies. A maximum of exactly
// 1 leaves nothing to drag, which is also the result without game data. Dragging further needs the
// free zoom mode and a stage that does not take the mouse for itself.
bool CScreenLayeredLevelBase::IsCameraDraggable() {
  float maxZoom = GetMaxZoom();
  if (maxZoom == 0.0f) {
    const CGameData* game = GetGameData(m_pWorld);
    maxZoom = game != nullptr ? game->MaxZoom : 1.0f;
  }
  return GetZoomMode() == kZoomFree && maxZoom != 1.0f && !TakesMouse();
}

void CScreenLayeredLevelBase::StartModeTimer(int32_t seconds) {
  (void)seconds;
  if (CPelagoWorld* world = PelagoWorld(); world != nullptr && world->m_pTimer != nullptr) world->m_pTimer->Hide();
  m_TimeOver = 0;
}

// Marks the stage as failed as well as timed out. StartModeTimer clears only m_TimeOver, so
// m_StageFailed outlasts a restart of the timer.
void CScreenLayeredLevelBase::OnTimeOver() {
  m_StageFailed = 1;
  m_TimeOver = 1;
}

uint32_t CScreenLayeredLevelBase::PushText(int32_t text) {
  if (m_TextCount >= kMostQueuedTexts) return m_TextCount;
  void* grown = MemoryRealloc(m_pTextQueue, (uint64_t{m_TextCount} + 1) * sizeof(int32_t), __FILE__, __LINE__);
  if (grown == nullptr) return m_TextCount;
  m_pTextQueue = static_cast<int32_t*>(grown);
  m_pTextQueue[m_TextCount++] = text;
  return m_TextCount;
}

int32_t CScreenLayeredLevelBase::PeekText() const { return m_TextCount != 0 ? m_pTextQueue[0] : -1; }

void CScreenLayeredLevelBase::PopText() {
  if (m_TextCount == 0) return;
  --m_TextCount;
  for (uint32_t i = 0; i < m_TextCount; ++i) m_pTextQueue[i] = m_pTextQueue[i + 1];
}

// The answer is whatever was latched last, not necessarily the text of the stage asked about. With
// text 12 and repeat 0, the first call stores 12 and marks it shown, and later calls still return
// 12 from m_PendingIntroText. A stage without a text, a missing stage or a replay latches nothing
// new, so an earlier text stays in place. With repeat set, shown stays 0 and each call latches the
// text again.
int32_t CScreenLayeredLevelBase::GetStageIntroText(int32_t stage) {
  LevelStage* record = stage == -1 ? CurrentStageRecord() : stage >= 0 ? LevelStageAt(static_cast<uint32_t>(stage)) : nullptr;
  if (record == nullptr || record->intro.shown != 0) return m_PendingIntroText;
  if (record->intro.text != -1 && !IsReplaying()) {
    m_PendingIntroText = record->intro.text;
    record->intro.shown = record->intro.repeat == 0 ? 1 : 0;
  }
  return m_PendingIntroText;
}

float CScreenLayeredLevelBase::RandomUnit() {
  return static_cast<float>(static_cast<double>(NextRandom(&m_pWorld->random)) * 0x1p-32);
}

CAudioObject* CScreenLayeredLevelBase::ReadySound(uint16_t sound, uint8_t loop) {
  CManagedWorld* managed = ManagedWorld();
  // kNoSound is turned away here, so callers can pass a stage record's sound field without testing
  // it first.
  if (AudioOf(m_pWorld) == nullptr || managed == nullptr || managed->m_pSoundsManager == nullptr || sound == kNoSound) {
    return nullptr;
  }
  // Making it ready marks it in use, so that the sweep keeps it.
  if (Failed(managed->m_pSoundsManager->AddSound(sound, loop))) return nullptr;
  return managed->m_pSoundsManager->GetSound(sound);
}

// Looks only at the sound manager and its volume; whether there is an audio module is tested in
// ReadySound.
bool CScreenLayeredLevelBase::SoundsAudible() const {
  const CManagedWorld* managed = ManagedWorld();
  return managed != nullptr && managed->m_pSoundsManager != nullptr && managed->m_pSoundsManager->m_volume != 0.0f;
}

// The sound is readied with its loop flag off, and the returned object serves only as a go-ahead:
// playing goes by the sound's number.
void CScreenLayeredLevelBase::PlaySound(uint16_t sound) {
  if (ReadySound(sound, 0) != nullptr) PlayListSound(m_pWorld, sound);
}

void CScreenLayeredLevelBase::RenderPopupText() {
  CPelagoWorld* world = PelagoWorld();
  if (world != nullptr && world->m_pPopupTuto != nullptr) world->m_pPopupTuto->Render();
}
