/*
 * Handles the life of the sliding level: its two meshes and piece texture, the live board and the
 * entry into a stage. Create makes the drawing objects, EnterStage deals the board and then builds
 * the meshes for it, UnloadReleaseModel empties the objects but keeps them, and Release deletes
 * them. m_SolutionShown chooses between the start and the solution side of a stage for both layout
 * and exit. The rules work on the view that Board returns, which points into the level's and the
 * stage's arrays.
 */
#include "Pelago/ScreenLayeredLevelSliding.h"

#include "Pelago/ComponentMeshes.h"
#include "Pelago/GameData.h"
#include "Pelago/GameSound.h"
#include "Pelago/Menus.h"
#include "Pelago/MiniGameLevel.h"
#include "Pelago/PelagoWorld.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsMemory.h"

namespace {

// Screen-space meshes with position, colour and one texture coordinate per vertex.
constexpr uint32_t kPieceMeshKind = 0x28010;
constexpr uint32_t kPieceMeshFlags = 0x20C29;
constexpr uint32_t kBoardQuadKind = 0x8010;
constexpr uint32_t kBoardQuadFlags = 0xC29;
constexpr uint32_t kPieceTextureFlags = 1;
constexpr uint32_t kPieceTextureKey = 82;

}  // namespace

CScreenLayeredLevelSliding::CScreenLayeredLevelSliding(CWorldData* world, uint16_t index)
    : CScreenLayeredLevelMiniGame(world, index) {
  m_TypeCode = kScreenTypeSliding;
}

// Frees plain memory only; the meshes and the texture need the renderer and are given back in
// Release. Release clears m_pCells, so nothing is freed twice when it ran before.
CScreenLayeredLevelSliding::~CScreenLayeredLevelSliding() {
  FreeStageParts();
  MemoryFree(m_pCells, __FILE__, __LINE__);
}

TResult CScreenLayeredLevelSliding::Create() {
  if (Failed(CScreenLayeredLevelBase::Create())) return RESULT_FAILED;
  C3DEngine* renderer = RendererOf(m_pWorld);
  if (renderer == nullptr) return RESULT_FAILED;
  // Each object is made only while its pointer is null, so a second call after a partial failure
  // adds what is missing and doesn't leak the rest.
  if (m_pPieceMesh == nullptr) m_pPieceMesh = renderer->CreateObject(kPieceMeshKind, kPieceMeshFlags);
  if (m_pBoardQuad == nullptr) m_pBoardQuad = renderer->CreateObject(kBoardQuadKind, kBoardQuadFlags);
  if (m_pPieceTexture == nullptr) m_pPieceTexture = renderer->CreateTexture(kPieceTextureFlags, kPieceTextureKey);
  return m_pPieceMesh != nullptr && m_pBoardQuad != nullptr && m_pPieceTexture != nullptr ? RESULT_OK
                                                                                          : RESULT_FAILED;
}

// The level's own parts go first and the base's result is looked at last, so a failure in the base
// can't keep them alive.
TResult CScreenLayeredLevelSliding::Release() {
  DeleteMesh(m_pWorld, &m_pPieceMesh);
  DeleteMesh(m_pWorld, &m_pBoardQuad);
  if (C3DEngine* renderer = RendererOf(m_pWorld); renderer != nullptr && m_pPieceTexture != nullptr) {
    renderer->DeleteTexture(m_pPieceTexture, 1);
  }
  m_pPieceTexture = nullptr;
  // The arrays hang on the stage records, so they are freed before the base's Release gets its
  // turn.
  FreeStageParts();
  MemoryFree(m_pCells, __FILE__, __LINE__);
  m_pCells = nullptr;
  return Failed(CScreenLayeredLevelBase::Release()) ? RESULT_FAILED : RESULT_OK;
}

TResult CScreenLayeredLevelSliding::UnloadReleaseModel() {
  if (Failed(CScreenLayeredLevelBase::UnloadReleaseModel())) return RESULT_FAILED;
  // Only the contents go here; the pointers stay valid for BuildPieceMeshes to fill again.
  if (m_pPieceMesh != nullptr) m_pPieceMesh->Release();
  if (m_pPieceTexture != nullptr) m_pPieceTexture->Release();
  if (m_pBoardQuad != nullptr) m_pBoardQuad->Release();
  if (CPelagoWorld* world = PelagoWorld(); world != nullptr && world->m_pMenuDialog != nullptr) {
    world->m_pMenuDialog->ReleaseGamesButtons();
  }
  return RESULT_OK;
}

TResult CScreenLayeredLevelSliding::SaveState(CUtilsStream* stream) {
  return Failed(CScreenLayeredLevelBase::SaveState(stream)) ? RESULT_FAILED : RESULT_OK;
}

TResult CScreenLayeredLevelSliding::LoadState(CUtilsStream* stream, int32_t version) {
  return Failed(CScreenLayeredLevelBase::LoadState(stream, version)) ? RESULT_FAILED : RESULT_OK;
}

// Both sounds are prepared at the start, before the first click or the solved board asks for them.
void CScreenLayeredLevelSliding::OnStageStart() {
  CScreenLayeredLevelBase::OnStageStart();
  if (const SlidingStage* stage = CurrentSlidingStage()) {
    PrepareGameSound(m_pWorld, stage->clickSound);
    PrepareGameSound(m_pWorld, stage->solvedSound);
  }
}

TResult CScreenLayeredLevelSliding::EnterStage(int32_t mode) {
  if (Failed(CScreenLayeredLevelBase::EnterStage(mode))) return RESULT_FAILED;
  m_StageFailed = 0;
  // Must be cleared before ResetBoard, which deals the reference layout: with the flag still set
  // from an earlier stage the new one would begin with its solution.
  m_SolutionShown = 0;
  if (Failed(ResetBoard(true)) || Failed(BuildPieceMeshes())) return RESULT_FAILED;
  CGameData* game = GetGameData(m_pWorld);
  CPelagoWorld* world = PelagoWorld();
  if (game == nullptr || world == nullptr || world->m_pMenuDialog == nullptr) return RESULT_FAILED;
  ResetMiniGameCharges(game);
  return Failed(world->m_pMenuDialog->LoadGamesButtons()) ? RESULT_FAILED : RESULT_OK;
}

TResult CScreenLayeredLevelSliding::AllocateStages(uint32_t count) {
  // The size passed is that of the full sliding record, which is what makes the downcast in
  // CurrentSlidingStage valid.
  return AllocateLevelStages(count, sizeof(SlidingStage));
}

LayeredStage* CScreenLayeredLevelSliding::GetStage(uint32_t i) { return LevelStageAt(i); }

SlidingStage* CScreenLayeredLevelSliding::CurrentSlidingStage() const {
  return static_cast<SlidingStage*>(CurrentStageRecord());
}

const SlidingCell* CScreenLayeredLevelSliding::ReferenceLayout() const {
  const SlidingStage* stage = CurrentSlidingStage();
  if (stage == nullptr) return nullptr;
  return m_SolutionShown != 0 ? stage->solutionLayout : stage->startLayout;
}

// Gives 0 without a stage, which is none of the four exit directions, 1 to 4.
int32_t CScreenLayeredLevelSliding::ReferenceExit() const {
  const SlidingStage* stage = CurrentSlidingStage();
  if (stage == nullptr) return 0;
  return m_SolutionShown != 0 ? stage->solutionExit : stage->startExit;
}

SlidingBoard CScreenLayeredLevelSliding::Board() const {
  const SlidingStage* stage = CurrentSlidingStage();
  // Without a stage the view has no cells and 0 columns and rows, so a loop over its cells does
  // nothing.
  if (stage == nullptr) return SlidingBoard{nullptr, 0, 0, nullptr, 0, nullptr};
  // The view owns nothing and copies no cells. Take a new one after the board is dealt again, the
  // stage changes or the solution is switched on, as the old pointers may no longer fit.
  return SlidingBoard{m_pCells, stage->boardColumns, stage->boardRows, stage->kinds, stage->kindCount,
                      ReferenceLayout()};
}
