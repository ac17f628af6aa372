/*
 * Manages what a hidden-object level holds beyond its base: a silhouette model, larger stage
 * records with additions of their own, and the list records and masks of the level tail. Create
 * makes the empty model, LoadReleaseModel fills it, UnloadReleaseModel empties it and Release
 * deletes it. Stage additions are freed before the base's release, because finding them takes the
 * base's stage records and element count. m_OwnsSceneStages tells whether those records have the
 * larger type, and SceneAt checks it before casting.
 */
#include "Pelago/ScreenLayeredLevelVossik.h"

#include "Pelago/DataFileNames.h"
#include "Pelago/GameData.h"
#include "Pelago/LayeredScreenModels.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsMemory.h"

namespace {

constexpr uint32_t kSilhouetteMeshKind = 0x8010;
constexpr uint32_t kSilhouetteMeshFlags = 0xC29;

}  // namespace

CScreenLayeredLevelVossik::CScreenLayeredLevelVossik(CWorldData* world, uint16_t index)
    : CScreenLayeredLevelBase(world, index) {
  m_TypeCode = kScreenTypeHiddenObject;
}

// Also covers a level destroyed without Release. After Release the tail pointers are null, so
// freeing the tail a second time does nothing.
CScreenLayeredLevelVossik::~CScreenLayeredLevelVossik() {
  FreeStageAdditions();
  FreeLevelTail();
}

TResult CScreenLayeredLevelVossik::Create() {
  if (Failed(CScreenLayeredLevelBase::Create())) return RESULT_FAILED;
  C3DEngine* renderer = RendererOf(m_pWorld);
  if (renderer == nullptr) return RESULT_FAILED;
  // A model left from an earlier Create is kept, so calling this again does not make a second one.
  if (m_pSilhouetteModel == nullptr) m_pSilhouetteModel = renderer->CreateObject(kSilhouetteMeshKind, kSilhouetteMeshFlags);
  return m_pSilhouetteModel != nullptr ? RESULT_OK : RESULT_FAILED;
}

TResult CScreenLayeredLevelVossik::Release() {
  FreeStageAdditions();
  const TResult result = CScreenLayeredLevelBase::Release();
  if (C3DEngine* renderer = RendererOf(m_pWorld); renderer != nullptr && m_pSilhouetteModel != nullptr) {
    renderer->DeleteObject(m_pSilhouetteModel);
  }
  // Cleared even when the renderer is gone, so that a later Create makes a new model.
  m_pSilhouetteModel = nullptr;
  FreeLevelTail();
  return result;
}

TResult CScreenLayeredLevelVossik::LoadReleaseModel() {
  if (Failed(CScreenLayeredLevelBase::LoadReleaseModel())) return RESULT_FAILED;
  const CGameData* game = GetGameData(m_pWorld);
  if (m_pSilhouetteModel == nullptr ||
      Failed(LoadScreenMesh(this, m_pSilhouetteModel, game != nullptr ? game->TextureShift[0] : 0,
                            pelago::names::kLevelSilhouetteFile))) {
    // Undoes the base's load, so a failure does not leave the level with only part of its models.
    CScreenLayeredLevelBase::UnloadReleaseModel();
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

TResult CScreenLayeredLevelVossik::UnloadReleaseModel() {
  const TResult result = CScreenLayeredLevelBase::UnloadReleaseModel();
  if (m_pSilhouetteModel != nullptr) m_pSilhouetteModel->Release();
  return result;
}

TResult CScreenLayeredLevelVossik::AllocateStages(uint32_t count) {
  // Passing the larger record size gives each stage room for its additions. The flag is set only
  // on success; while it is false SceneAt returns null and FreeStageAdditions frees nothing.
  m_OwnsSceneStages = Succeeded(AllocateLevelStages(count, sizeof(VossikStage)));
  return m_OwnsSceneStages ? RESULT_OK : RESULT_FAILED;
}

LayeredStage* CScreenLayeredLevelVossik::GetStage(uint32_t i) { return LevelStageAt(i); }

VossikStage* CScreenLayeredLevelVossik::SceneAt(uint32_t i) const {
  return m_OwnsSceneStages ? static_cast<VossikStage*>(LevelStageAt(i)) : nullptr;
}

VossikStage* CScreenLayeredLevelVossik::CurrentScene() const {
  // A negative stage must be caught before the conversion, which would turn -1 into 4294967295.
  return m_CurrentStage >= 0 ? SceneAt(static_cast<uint32_t>(m_CurrentStage)) : nullptr;
}

bool CScreenLayeredLevelVossik::IsSavedState(int32_t state) const { return IsNextState(state); }

void CScreenLayeredLevelVossik::FreeStageAdditions() {
  for (uint32_t i = 0; i < m_StageCount; ++i) {
    if (VossikStage* stage = SceneAt(i)) FreeVossikStage(stage, m_ElementCount);
  }
}

void CScreenLayeredLevelVossik::FreeLevelTail() {
  MemoryFree(m_pListRecords, __FILE__, __LINE__);
  m_pListRecords = nullptr;
  for (uint32_t i = 0; m_pSilhouettes != nullptr && i < m_SilhouetteCount; ++i) {
    // Each mask owns its words, so they go before the array that holds the pointers to them.
    MemoryFree(m_pSilhouettes[i].words, __FILE__, __LINE__);
  }
  MemoryFree(m_pSilhouettes, __FILE__, __LINE__);
  m_pSilhouettes = nullptr;
  m_SilhouetteCount = 0;
}
