// The tile puzzle's life: construction, its meshes and pictures, its stage records and pieces.
#include "Pelago/ScreenLayeredLevelJigsaw.h"

#include <initializer_list>

#include "Pelago/ComponentMeshes.h"
#include "Pelago/GameData.h"
#include "Pelago/Menus.h"
#include "Pelago/PelagoWorld.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsMemory.h"

CScreenLayeredLevelJigsaw::CScreenLayeredLevelJigsaw(CWorldData* world, uint16_t index)
    : CScreenLayeredLevelMiniGame(world, index) {
  m_TypeCode = kScreenTypeJigsaw;
}

// The masks hang from stage records that belong to the base class, so they are freed here, before
// the base destructor runs.
CScreenLayeredLevelJigsaw::~CScreenLayeredLevelJigsaw() {
  FreeStageMasks();
  FreePieces();
}

TResult CScreenLayeredLevelJigsaw::Create() {
  if (Failed(CScreenLayeredLevelBase::Create())) return RESULT_FAILED;
  C3DEngine* renderer = RendererOf(m_pWorld);
  if (renderer == nullptr) return RESULT_FAILED;
  m_pPieceMesh = renderer->CreateObject(kJigsawPieceMeshKind, kJigsawPieceMeshFlags);
  m_pFrameMesh = renderer->CreateObject(kJigsawQuadMeshKind, kJigsawQuadMeshFlags);
  m_pBoardQuad = renderer->CreateObject(kJigsawQuadMeshKind, kJigsawQuadMeshFlags);
  m_pFrontTexture = renderer->CreateTexture(kComponentTextureFlags, kComponentTextureKey);
  m_pBackTexture = renderer->CreateTexture(kComponentTextureFlags, kComponentTextureKey);
  // Tested together after all five calls: whatever was created stays in its member, where Release
  // finds it.
  if (m_pPieceMesh == nullptr || m_pFrameMesh == nullptr || m_pBoardQuad == nullptr || m_pFrontTexture == nullptr ||
      m_pBackTexture == nullptr) {
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

TResult CScreenLayeredLevelJigsaw::Release() {
  for (C3DObject** mesh : {&m_pPieceMesh, &m_pFrameMesh, &m_pBoardQuad}) DeleteMesh(m_pWorld, mesh);
  ReleasePictures(true);
  m_MeshStage = -1;
  // The masks are reached through the stage records, so this comes before the base class's
  // Release.
  FreeStageMasks();
  FreePieces();
  return CScreenLayeredLevelBase::Release();
}

// Keeps the mesh and texture objects and calls only their own Release, unlike Release above, which
// deletes them. The steps after the base call run even if it failed, and its result is returned at
// the end.
TResult CScreenLayeredLevelJigsaw::UnloadReleaseModel() {
  const TResult result = CScreenLayeredLevelBase::UnloadReleaseModel();
  for (C3DObject* mesh : {m_pPieceMesh, m_pFrameMesh, m_pBoardQuad}) {
    if (mesh != nullptr) mesh->Release();
  }
  ReleasePictures(false);
  // -1 means that no stage's meshes are built.
  m_MeshStage = -1;
  CPelagoWorld* world = PelagoWorld();
  if (world != nullptr && world->m_pMenuDialog != nullptr) world->m_pMenuDialog->ReleaseGamesButtons();
  return result;
}

// With force the textures are deleted through the renderer and the pointers cleared; without it
// the texture objects stay in their members.
void CScreenLayeredLevelJigsaw::ReleasePictures(bool force) {
  C3DEngine* renderer = RendererOf(m_pWorld);
  for (C3DTexture** texture : {&m_pFrontTexture, &m_pBackTexture}) {
    if (*texture == nullptr) continue;
    if (!force) {
      (*texture)->Release();
      continue;
    }
    if (renderer != nullptr) renderer->DeleteTexture(*texture, 1);
    *texture = nullptr;
  }
}

TResult CScreenLayeredLevelJigsaw::AllocateStages(uint32_t count) {
  if (count == 0) return RESULT_OK;
  // The record size is that of the derived struct, which is what makes the casts from LevelStage
  // to JigsawStage in this class valid.
  return AllocateLevelStages(count, sizeof(JigsawStage));
}

void CScreenLayeredLevelJigsaw::OnTimeOver() {
  m_StageFailed = 1;
  m_TimeOver = 1;
}

JigsawStage* CScreenLayeredLevelJigsaw::CurrentJigsawStage() const {
  return static_cast<JigsawStage*>(CurrentStageRecord());
}

// A view over m_pPieces, not a copy. Its sides come from the current stage, so after a change to a
// stage of another size MakePieces has to run before the board is used. Without a stage or pieces
// the board is 0 by 0.
JigsawBoard CScreenLayeredLevelJigsaw::Board() const {
  const JigsawStage* stage = CurrentJigsawStage();
  if (stage == nullptr || m_pPieces == nullptr) return JigsawBoard{nullptr, 0, 0, kNoGap, 0};
  return JigsawBoard{m_pPieces, stage->columns, stage->rows, stage->gapId, stage->flags};
}

// Clears each pointer after freeing it, so repeated calls do not free a mask twice. Call it while
// the stage records still exist.
void CScreenLayeredLevelJigsaw::FreeStageMasks() {
  for (uint32_t i = 0; i < m_StageCount; ++i) {
    auto* stage = static_cast<JigsawStage*>(LevelStageAt(i));
    if (stage == nullptr) continue;
    for (uint8_t** mask : {&stage->columnMask, &stage->rowMask, &stage->cellMaskA, &stage->cellMaskB}) {
      MemoryFree(*mask, __FILE__, __LINE__);
      *mask = nullptr;
    }
  }
}

void CScreenLayeredLevelJigsaw::FreePieces() {
  MemoryFree(m_pPieces, __FILE__, __LINE__);
  m_pPieces = nullptr;
  m_PieceCount = 0;
}

bool CScreenLayeredLevelJigsaw::MakePieces() {
  const JigsawStage* stage = CurrentJigsawStage();
  if (stage == nullptr) return false;
  // The sides are bytes, so the count is at most 255 x 255 = 65025; a 4 by 3 stage gives 12.
  const uint32_t count = uint32_t{stage->columns} * stage->rows;
  auto* pieces = static_cast<TilePiece*>(MemoryCalloc(count, sizeof(TilePiece), __FILE__, __LINE__));
  if (pieces == nullptr) return false;
  // The old pieces go only once the new array exists, so a failed allocation leaves the previous
  // board and its count intact.
  FreePieces();
  m_pPieces = pieces;
  m_PieceCount = count;
  // Board() reads m_pPieces, so the new array must already be in place here.
  jigsaw::PutPiecesHome(Board());
  return true;
}
