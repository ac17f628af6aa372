/*
 * Sets up and tears down the match-3 level around its rules and its drawing. Create makes the
 * meshes and the gem texture, BuildBoardMeshes fills them for the current stage, and EnterStage
 * repeats that for a loaded level before it deals the cells. Board joins m_pCells with the current
 * stage's settings into the view the rules and the drawing work on, so the cells must have been
 * dealt for that same stage. Release gives back the meshes, texture, cells and score items; the
 * destructor covers the last two.
 */
#include "Pelago/ScreenLayeredLevelMatch3.h"

#include <initializer_list>


#include "Pelago/GameData.h"
#include "Pelago/GameSound.h"
#include "Pelago/Menus.h"
#include "Pelago/MiniGameLevel.h"
#include "Pelago/Particules.h"
#include "Pelago/PelagoWorld.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsMemory.h"

namespace {

// Screen-space meshes with position, colour and one texture coordinate per vertex.
constexpr uint32_t kFrameMeshKind = 0x8010;
constexpr uint32_t kFrameMeshFlags = 0xC29;
constexpr uint32_t kGemTextureFlags = 1;
constexpr uint32_t kGemTextureKey = 82;

}  // namespace

CScreenLayeredLevelMatch3::CScreenLayeredLevelMatch3(CWorldData* world, uint16_t index)
    : CScreenLayeredLevelMiniGame(world, index) {
  m_TypeCode = kScreenTypeMatch3;
}

CScreenLayeredLevelMatch3::~CScreenLayeredLevelMatch3() {
  FreeCells();
  DeleteScoreItems();
}

TResult CScreenLayeredLevelMatch3::Create() {
  if (Failed(CScreenLayeredLevelBase::Create())) return RESULT_FAILED;
  C3DEngine* renderer = RendererOf(m_pWorld);
  if (renderer == nullptr) return RESULT_FAILED;
  // Only what is still null gets made, so a call after a partial failure keeps the objects already
  // there.
  if (m_pGemMesh == nullptr) m_pGemMesh = renderer->CreateObject(kLayeredMeshKind, kLayeredModelFlags);
  if (m_pFrameMesh == nullptr) m_pFrameMesh = renderer->CreateObject(kFrameMeshKind, kFrameMeshFlags);
  if (m_pBoardQuad == nullptr) m_pBoardQuad = renderer->CreateObject(kFrameMeshKind, kFrameMeshFlags);
  if (m_pGemTexture == nullptr) m_pGemTexture = renderer->CreateTexture(kGemTextureFlags, kGemTextureKey);
  const bool made = m_pGemMesh != nullptr && m_pFrameMesh != nullptr && m_pBoardQuad != nullptr;
  return made && m_pGemTexture != nullptr ? RESULT_OK : RESULT_FAILED;
}

TResult CScreenLayeredLevelMatch3::Release() {
  C3DEngine* renderer = RendererOf(m_pWorld);
  // Walks the addresses of the members, so each pointer can be cleared along with its mesh.
  for (C3DObject** mesh : {&m_pGemMesh, &m_pFrameMesh, &m_pBoardQuad}) {
    if (*mesh != nullptr && renderer != nullptr) renderer->DeleteObject(*mesh);
    *mesh = nullptr;
  }
  if (m_pGemTexture != nullptr && renderer != nullptr) renderer->DeleteTexture(m_pGemTexture, 1);
  m_pGemTexture = nullptr;
  FreeCells();
  DeleteScoreItems();
  return Failed(CScreenLayeredLevelBase::Release()) ? RESULT_FAILED : RESULT_OK;
}

void CScreenLayeredLevelMatch3::FreeCells() {
  MemoryFree(m_pCells, __FILE__, __LINE__);
  // With the pointer null, Board hands out an empty view instead of freed cells.
  m_pCells = nullptr;
}

void CScreenLayeredLevelMatch3::DeleteScoreItems() {
  // The list holds addresses as plain integers, so each object has to be deleted here before its
  // entry is dropped.
  for (uintptr_t item = m_ScoreItems.GetHead(); item != 0; item = m_ScoreItems.RemoveCurrent()) {
    delete reinterpret_cast<Match3ScoreItem*>(item);
  }
}

TResult CScreenLayeredLevelMatch3::UnloadReleaseModel() {
  if (Failed(CScreenLayeredLevelBase::UnloadReleaseModel())) return RESULT_FAILED;
  // Unlike in Release the pointers stay, so BuildBoardMeshes can fill the same objects again at
  // the next load.
  for (C3DObject* mesh : {m_pGemMesh, m_pFrameMesh, m_pBoardQuad}) {
    if (mesh != nullptr) mesh->Release();
  }
  if (m_pGemTexture != nullptr) m_pGemTexture->Release();
  CPelagoWorld* world = PelagoWorld();
  if (world != nullptr && world->m_pMenuDialog != nullptr) world->m_pMenuDialog->ReleaseGamesButtons();
  return RESULT_OK;
}

TResult CScreenLayeredLevelMatch3::SaveState(CUtilsStream* stream) {
  return Failed(CScreenLayeredLevelBase::SaveState(stream)) ? RESULT_FAILED : RESULT_OK;
}

TResult CScreenLayeredLevelMatch3::LoadState(CUtilsStream* stream, int32_t version) {
  return Failed(CScreenLayeredLevelBase::LoadState(stream, version)) ? RESULT_FAILED : RESULT_OK;
}

void CScreenLayeredLevelMatch3::OnStageStart() {
  CScreenLayeredLevelBase::OnStageStart();
  const Match3StageRecord* stage = CurrentMatch3Stage();
  if (stage == nullptr) return;
  for (uint16_t sound : {stage->clickSound, stage->solvedSound, stage->lineSound}) PrepareGameSound(m_pWorld, sound);
}

TResult CScreenLayeredLevelMatch3::EnterStage(int32_t mode) {
  if (Failed(CScreenLayeredLevelBase::EnterStage(mode))) return RESULT_FAILED;
  m_StageFailed = 0;
  // A stage link may lead to another grid or picture: the board is built for the stage entered.
  if (m_Loaded != 0 && Failed(BuildBoardMeshes())) return RESULT_FAILED;
  // The deal follows the meshes because Board passes on m_CellHeight, which BuildBoardMeshes sets
  // from this stage's row count.
  if (Failed(FillBoard(true))) return RESULT_FAILED;
  ResetMiniGameCharges(GetGameData(m_pWorld));
  CPelagoWorld* world = PelagoWorld();
  if (world == nullptr || world->m_pMenuDialog == nullptr) return RESULT_OK;
  return Failed(world->m_pMenuDialog->LoadGamesButtons()) ? RESULT_FAILED : RESULT_OK;
}

TResult CScreenLayeredLevelMatch3::AllocateStages(uint32_t count) {
  // The derived record's size is passed on, which is what lets CurrentMatch3Stage cast a stage
  // record to it.
  return AllocateLevelStages(count, sizeof(Match3StageRecord));
}

Match3StageRecord* CScreenLayeredLevelMatch3::CurrentMatch3Stage() const {
  return static_cast<Match3StageRecord*>(CurrentStageRecord());
}

Match3Board CScreenLayeredLevelMatch3::Board() const {
  const Match3StageRecord* stage = CurrentMatch3Stage();
  // Zero columns and rows make the drawing's loops over the board end at once, so they need no
  // null test of their own.
  if (stage == nullptr || m_pCells == nullptr) return Match3Board{nullptr, 0, 0, 0, 0, 0, m_CellHeight, &m_pWorld->random};
  return Match3Board{m_pCells,         stage->boardColumns, stage->boardRows, stage->firstKind, stage->kindCount,
                     stage->moveFlags, m_CellHeight,        &m_pWorld->random};
}

bool CScreenLayeredLevelMatch3::AllowsMove(uint8_t flag) const {
  const Match3StageRecord* stage = CurrentMatch3Stage();
  return stage != nullptr && (stage->moveFlags & flag) != 0;
}

bool CScreenLayeredLevelMatch3::IsCameraDraggable() {
  // Shift mode is asked first and so wins if both bytes are set; with neither set the base
  // decides.
  if (ShiftModeActive()) return true;
  if (SwapModeActive()) return false;
  return CScreenLayeredLevelBase::IsCameraDraggable();
}

// The member pointer picks which of the stage's sounds is played; without a stage nothing sounds.
void CScreenLayeredLevelMatch3::PlayStageSound(uint16_t Match3StageRecord::*sound) {
  if (const Match3StageRecord* stage = CurrentMatch3Stage()) PlayGameSound(m_pWorld, stage->*sound);
}
