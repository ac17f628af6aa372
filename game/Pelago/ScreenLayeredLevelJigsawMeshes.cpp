// The tile puzzle's meshes over the board element's rectangle: one quad per picture cell, the
// frame that paints the background round the board and the board quad, and the stage's pictures.
#include "Pelago/ComponentMeshes.h"
#include "Pelago/GameData.h"
#include "Pelago/ScreenLayeredLevelJigsaw.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/DrawGroup.h"
#include "Tarnel3D/QuadGroups.h"
#include "Textures/TextureLoaders.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsString.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
// Five pairs of an outer and an inner corner: the four corners and the first one again to close
// the ring. A strip of 10 vertices makes 10 - 2 = 8 triangles.
constexpr uint32_t kFrameVertices = 10;
constexpr uint32_t kFramePrimitives = 8;

// The order of the values in an element's bounds, used as indices into them.
enum Side { kLeft, kTop, kRight, kBottom };

struct FrameVertex {
  float x, y, u, v;
};

void SetFlatVertex(C3DObject* mesh, uint32_t vertex, const FrameVertex& at) {
  mesh->SetVertex(vertex, at.x, at.y, 0.0f, kWhite, at.u, at.v, 0.0f, 0.0f, 0.0f, 0);
}

// One strip group of the given vertices, sequential indices, no culling, committed.
TResult BuildStrip(C3DObject* mesh, const FrameVertex* vertices, uint32_t count, uint32_t primitives) {
  if (Failed(mesh->Create(1, count, count)) || Failed(mesh->Lock())) return RESULT_FAILED;
  for (uint32_t i = 0; i < count; ++i) SetFlatVertex(mesh, i, vertices[i]);
  mesh->SetGroup(0, 0, count, 0, count, primitives, kPrimitiveTriangleStrip, kCullNone, -1);
  mesh->SetIndicesRange(0, count);
  return mesh->Unlock(1);
}

}  // namespace

// Builds everything that depends on the stage's size and pictures. The checks run in a chain, and
// the first fault found is the one logged.
TResult CScreenLayeredLevelJigsaw::BuildPuzzleMeshes() {
  const JigsawStage* stage = CurrentJigsawStage();
  if (stage == nullptr || m_pModel == nullptr || m_pPieceMesh == nullptr || m_pFrameMesh == nullptr ||
      m_pBoardQuad == nullptr) {
    return RESULT_FAILED;
  }
  const char16_t* fault = nullptr;
  const uint32_t groups = m_pModel->GetGroupCount();
  // The cast turns a negative element number into a very large one, so one comparison covers both
  // a missing element and one past the last group.
  if (static_cast<uint32_t>(m_BackgroundElement) >= groups || static_cast<uint32_t>(m_BoardElement) >= groups) {
    fault = u"an element without a draw group";
  }
  const float* rectangle = m_pElements[m_BoardElement].bounds;
  // A cell size of 0 would leave the drag's cell counting without an end.
  if (fault == nullptr && !(rectangle[kRight] > rectangle[kLeft] && rectangle[kBottom] > rectangle[kTop])) {
    fault = u"an empty board";
  }
  if (fault == nullptr && (Failed(BuildPieceMesh(*stage, rectangle)) || Failed(LoadPictures(*stage)) ||
                           Failed(BuildFrameMeshes(rectangle)))) {
    fault = u"no meshes or pictures";
  }
  if (fault != nullptr) {
    LogPrint(m_pWorld->logPath, 0, u"# CScreenLayeredLevelJigsaw::BuildPuzzleMeshes failed! level %d: %s !!!\n",
             static_cast<int32_t>(m_Index), fault);
    // With -1 Render draws no pieces, RenderOverlay draws nothing, and EnterStage does not try to
    // build again.
    m_MeshStage = -1;
    return RESULT_FAILED;
  }
  m_MeshStage = m_CurrentStage;
  return RESULT_OK;
}

// Cuts the board element into columns * rows quads, one draw group each, and stores the measures
// on which CellCentre and CellAt rely. The stage must have at least one column and one row, as
// both are divisors here.
TResult CScreenLayeredLevelJigsaw::BuildPieceMesh(const JigsawStage& stage, const float* rectangle) {
  C3DVector2 uvMin, uvMax;
  if (Failed(m_pModel->GetGroupUVBounds(static_cast<uint32_t>(m_BoardElement), &uvMin, &uvMax))) return RESULT_FAILED;
  const int32_t columns = stage.columns;
  const int32_t rows = stage.rows;
  m_CellWidth = (rectangle[kRight] - rectangle[kLeft]) / static_cast<float>(columns);
  m_CellHeight = (rectangle[kBottom] - rectangle[kTop]) / static_cast<float>(rows);
  m_BoardLeft = rectangle[kLeft];
  m_BoardTop = rectangle[kTop];
  // Each cell takes an equal share of the element's texture range. With u from 0 to 1 and 4
  // columns, column 2 covers 0.5 to 0.75.
  const float du = (uvMax.x - uvMin.x) / static_cast<float>(columns);
  const float dv = (uvMax.y - uvMin.y) / static_cast<float>(rows);
  const uint32_t cells = static_cast<uint32_t>(columns * rows);
  if (Failed(m_pPieceMesh->Create(cells, kQuadVertexCount * cells, kQuadVertexCount * cells)) ||
      Failed(m_pPieceMesh->Lock())) {
    return RESULT_FAILED;
  }
  for (int32_t row = 0; row < rows; ++row) {
    for (int32_t column = 0; column < columns; ++column) {
      const QuadUV uv{uvMin.x + static_cast<float>(column) * du, uvMin.y + static_cast<float>(row) * dv,
                      uvMin.x + static_cast<float>(column + 1) * du, uvMin.y + static_cast<float>(row + 1) * dv};
      // The quads are centred on the origin, which lets DrawPiece turn a piece about its own
      // middle. Groups are numbered row by row, like the cells.
      SetCentredQuad(m_pPieceMesh, static_cast<uint32_t>(row * columns + column), m_CellWidth / 2.0f,
                     m_CellHeight / 2.0f, uv, kWhite);
    }
  }
  if (Failed(m_pPieceMesh->Unlock(1))) return RESULT_FAILED;
  // Stored only once the mesh is complete. Render compares both with the stage before it draws a
  // piece.
  m_MeshColumns = stage.columns;
  m_MeshRows = stage.rows;
  return RESULT_OK;
}

// Loads the stage's pictures into textures that already exist. The back is loaded only when the
// stage lets pieces be flipped.
TResult CScreenLayeredLevelJigsaw::LoadPictures(const JigsawStage& stage) {
  const uint8_t kind = TextureKindOf(m_pWorld);
  const struct {
    C3DTexture* texture;
    const char* name;
    bool wanted;
  } pictures[] = {{m_pFrontTexture, stage.frontPicture, true},
                  {m_pBackTexture, stage.backPicture, (stage.flags & kJigsawFlip) != 0}};
  for (const auto& picture : pictures) {
    // A picture without a name is passed over and is no failure.
    if (!picture.wanted || picture.name[0] == '\0') continue;
    char16_t name[kStageNameBytes];
    if (picture.texture == nullptr || !StringToWide(picture.name, name, kStageNameBytes) ||
        Failed(AutoLoadTexture(kind, picture.texture, name, m_pWorld))) {
      return RESULT_FAILED;
    }
  }
  return RESULT_OK;
}

// Builds the frame and the board quad in background coordinates, from 0 to the background's size.
TResult CScreenLayeredLevelJigsaw::BuildFrameMeshes(const float* rectangle) {
  const CGameData* game = GetGameData(m_pWorld);
  const float width = game->BackgroundSize[0];
  const float height = game->BackgroundSize[1];
  // Both sizes are divisors below. Written this way, the test also turns away a value that is not
  // a number.
  if (!(width > 0.0f && height > 0.0f)) return RESULT_FAILED;
  const float left = rectangle[kLeft], top = rectangle[kTop], right = rectangle[kRight], bottom = rectangle[kBottom];
  // Texture coordinates are the position divided by the background's size, so the repainted parts
  // line up with the background: a left edge at 250 of 1000 gets u 0.25.
  const float uL = left / width, vT = top / height, uR = right / width, vB = bottom / height;
  // Outer and inner corners alternate round the board, from the top left by way of the top right.
  // The strip covers the band between them and leaves the board open.
  const FrameVertex frame[kFrameVertices] = {
      {0, 0, 0, 0},          {left, top, uL, vT},         {width, 0, 1, 0},        {right, top, uR, vT},
      {width, height, 1, 1}, {right, bottom, uR, vB},     {0, height, 0, 1},       {left, bottom, uL, vB},
      {0, 0, 0, 0},          {left, top, uL, vT},
  };
  // A strip needs its corners in zigzag order; going round the rectangle would make the two
  // triangles overlap.
  const FrameVertex board[kQuadVertexCount] = {
      {left, top, uL, vT}, {right, top, uR, vT}, {left, bottom, uL, vB}, {right, bottom, uR, vB}};
  if (Failed(BuildStrip(m_pFrameMesh, frame, kFrameVertices, kFramePrimitives)) ||
      Failed(BuildStrip(m_pBoardQuad, board, kQuadVertexCount, 2))) {
    return RESULT_FAILED;
  }
  // Both meshes borrow the background element's own texture, so that what they cover looks like
  // plain background.
  C3DTexture* background = m_pModel->GetGroupTexture(static_cast<uint32_t>(m_BackgroundElement), 0);
  m_pFrameMesh->SetTexture(background, 0);
  m_pBoardQuad->SetTexture(background, 0);
  return RESULT_OK;
}
