// The sliding-block level's geometry and frame: the board quad over the board element, one quad
// per picture of the piece grid, the scenery around the pieces, the drag and the exit of the key
// pieces, the buttons; and the overlay's board quad.
#include "Pelago/Borders.h"
#include "Pelago/ComponentMeshes.h"
#include "Pelago/GameData.h"
#include "Pelago/MiniGameLevel.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelSliding.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/QuadGroups.h"
#include "Textures/TextureLoaders.h"
#include "TarnelUtils/UtilsString.h"

namespace {

// Element kinds the frame treats apart.
constexpr uint32_t kKindButton = 4;
constexpr uint32_t kKindAnimatedObject = 6;
constexpr uint32_t kKindBackground = 11;
constexpr uint32_t kKindForeground = 12;

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;

// Works by exclusion: a kind not listed above counts as scenery and is drawn over the pieces.
bool IsScenery(uint32_t kind) {
  return kind != kKindButton && kind != kKindAnimatedObject && kind != kKindBackground && kind != kKindForeground;
}

}  // namespace

// Has to run for the current stage before its pieces are drawn or dragged: it also sets the cell
// size and board origin that DrawPieces, HitCell and the drop use. A failure can leave the meshes
// partly rebuilt, so the result matters to the caller.
TResult CScreenLayeredLevelSliding::BuildPieceMeshes() {
  const SlidingStage* stage = CurrentSlidingStage();
  const CGameData* game = GetGameData(m_pWorld);
  if (stage == nullptr || game == nullptr || m_pModel == nullptr || m_pPieceMesh == nullptr ||
      m_pBoardQuad == nullptr || m_pElements == nullptr) {
    return RESULT_FAILED;
  }
  // The order is left, top, right, bottom, in the same units as the background size below.
  const float* bounds = m_pElements[m_BoardElement].bounds;
  const float left = bounds[0], top = bounds[1], right = bounds[2], bottom = bounds[3];
  C3DVector2 uvMin{0.0f, 0.0f}, uvMax{0.0f, 0.0f};
  // The board element's texture range, which is cut into the pictures of the piece grid further
  // down.
  m_pModel->GetGroupUVBounds(static_cast<uint32_t>(m_BoardElement), &uvMin, &uvMax);

  const float backgroundWidth = game->BackgroundSize[0];
  const float backgroundHeight = game->BackgroundSize[1];
  // The quad's texture coordinates are its place within the whole background: a left edge at 200
  // on a background 800 wide gives 0.25. The quad thus shows the part of the frame element's
  // texture that lies at the board's own position.
  const float uL = left / backgroundWidth, vT = top / backgroundHeight;
  const float uR = right / backgroundWidth, vB = bottom / backgroundHeight;
  // The mesh is built again for each call, so the former contents go before Create.
  m_pBoardQuad->Release();
  if (Failed(m_pBoardQuad->Create(1, kQuadVertexCount, kQuadVertexCount))) return RESULT_FAILED;
  m_pBoardQuad->Lock();
  m_pBoardQuad->SetVertex(0, left, top, 0.0f, kOpaqueWhite, uL, vT, 0.0f, 0.0f, 0.0f, 0);
  m_pBoardQuad->SetVertex(1, right, top, 0.0f, kOpaqueWhite, uR, vT, 0.0f, 0.0f, 0.0f, 0);
  m_pBoardQuad->SetVertex(2, left, bottom, 0.0f, kOpaqueWhite, uL, vB, 0.0f, 0.0f, 0.0f, 0);
  m_pBoardQuad->SetVertex(3, right, bottom, 0.0f, kOpaqueWhite, uR, vB, 0.0f, 0.0f, 0.0f, 0);
  // The strip takes the corners as top left, top right, bottom left, bottom right; four vertices
  // in that order make the two triangles.
  m_pBoardQuad->SetGroup(0, 0, kQuadVertexCount, 0, kQuadVertexCount, 2, kPrimitiveTriangleStrip, kCullNone, -1);
  m_pBoardQuad->SetIndicesSequential();
  if (Failed(m_pBoardQuad->Unlock(1))) return RESULT_FAILED;
  m_pBoardQuad->SetTexture(m_pModel->GetGroupTexture(static_cast<uint32_t>(m_FrameElement), 0), 0);

  // A stage that names no piece file skips the load and keeps the texture m_pPieceTexture already
  // holds.
  if (stage->pieceFile[0] != '\0') {
    char16_t name[kStageNameBytes];
    if (!StringToWide(stage->pieceFile, name, kStageNameBytes) ||
        Failed(AutoLoadTexture(TextureKindOf(m_pWorld), m_pPieceTexture, name, m_pWorld))) {
      return RESULT_FAILED;
    }
  }

  const uint32_t columns = stage->pictureColumns;
  const uint32_t pictures = columns * stage->pictureRows;
  // Cells come from the board's columns and rows: a board 600 wide with 6 columns has cells 100
  // wide.
  m_CellWidth = (right - left) / static_cast<float>(stage->boardColumns);
  m_CellHeight = (bottom - top) / static_cast<float>(stage->boardRows);
  m_BoardX = left;
  m_BoardY = top;
  // The texture is divided by the picture grid, which has its own size and need not match the
  // board's columns and rows.
  const float du = (uvMax.x - uvMin.x) / static_cast<float>(columns);
  const float dv = (uvMax.y - uvMin.y) / static_cast<float>(stage->pictureRows);
  m_pPieceMesh->Release();
  // One group per picture, masked ones included, so that a cell's picture number is directly the
  // group DrawPieces renders.
  if (Failed(m_pPieceMesh->Create(pictures, pictures * kQuadVertexCount, pictures * kQuadVertexCount))) {
    return RESULT_FAILED;
  }
  m_pPieceMesh->Lock();
  // Masked pictures keep their vertices unwritten, so their groups draw nothing.
  for (uint32_t q = 0; q < pictures; ++q) {
    // Pictures are numbered row by row: with 4 columns, picture 7 is column 3 of row 1.
    const float pc = static_cast<float>(q % columns);
    const float pr = static_cast<float>(q / columns);
    if (stage->pictureMask[q] == 0) {
      SetQuadGroup(m_pPieceMesh, q);
      continue;
    }
    const QuadUV uv{uvMin.x + pc * du, uvMin.y + pr * dv, uvMin.x + (pc + 1.0f) * du, uvMin.y + (pr + 1.0f) * dv};
    // Centred on the origin with half the cell size to each side, because DrawPieces places each
    // piece by the centre of its cell.
    SetCentredQuad(m_pPieceMesh, q, m_CellWidth / 2.0f, m_CellHeight / 2.0f, uv, kOpaqueWhite);
  }
  if (Failed(m_pPieceMesh->Unlock(1))) return RESULT_FAILED;
  m_pPieceMesh->SetTexture(m_pPieceTexture, 0);
  return RESULT_OK;
}

// One call draws only the background, the other only the scenery; buttons, animated objects and
// foreground elements belong to neither pass. The loop stops at the shorter of the element table
// and the model's groups, as the index is used for both.
void CScreenLayeredLevelSliding::DrawSceneElements(bool background) {
  const CGameData* game = GetGameData(m_pWorld);
  for (uint32_t i = 0; i < m_ElementCount && i < m_pModel->GetGroupCount(); ++i) {
    const uint32_t kind = m_pElements[i].key;
    if (background ? kind == kKindBackground : IsScenery(kind)) DrawElement(i, m_pElements[i].position, &game->SceneMatrix);
  }
}

// Draws each filled cell as its own quad, so a block of several cells is several pieces that share
// a block id. Render has already checked the piece mesh.
void CScreenLayeredLevelSliding::DrawPieces() {
  const SlidingStage* stage = CurrentSlidingStage();
  const CGameData* game = GetGameData(m_pWorld);
  if (stage == nullptr || m_pCells == nullptr) return;
  m_pPieceMesh->UseOwnMatrix();
  m_pPieceMesh->SetMatrix(&game->SceneMatrix);
  // Both grabs can be set until the drag picks an axis, but then they name the same cell, so
  // either will do.
  const int32_t grab = m_GrabH >= 0 ? m_GrabH : m_GrabV;
  const int32_t exit = ReferenceExit();
  const int32_t columns = stage->boardColumns;
  for (int32_t c = 0; c < columns; ++c) {
    for (int32_t r = 0; r < stage->boardRows; ++r) {
      const SlidingCell& cell = m_pCells[r * columns + c];
      const bool key = (cell.flags & kKeyPiece) != 0;
      // Once the stage is done the key pieces have left the board and stay hidden.
      if (cell.picture == kEmptyCell || (key && m_Done != 0)) continue;
      // The centre of the cell: with the board at 50 and cells 100 wide, column 2 lies at 50 + 200
      // + 50 = 300.
      C3DVector3 p(m_BoardX + static_cast<float>(c) * m_CellWidth + m_CellWidth / 2.0f,
                   m_BoardY + static_cast<float>(r) * m_CellHeight + m_CellHeight / 2.0f, 0.0f);
      // Comparing block ids moves the whole block with the pointer, not just the cell that was
      // grabbed. The board array itself changes only on the drop.
      if (grab >= 0 && cell.blockId == m_pCells[grab].blockId) {
        p.x += m_DragOffset.x;
        p.y += m_DragOffset.y;
      }
      // Set anew for every piece, so the fading of a key piece does not carry over to the next
      // one.
      m_pPieceMesh->SetColor(kOpaqueWhite);
      if (m_Exiting != 0 && key) {
        // Runs from 0 to 1 over the exit. At 0.25 a key piece is a quarter of a cell out and its
        // alpha is 0.75 * 255, cut to 191.
        const float progress = m_AppearProgress;
        if (exit == kExitUp) p.y -= progress * m_CellHeight;
        if (exit == kExitDown) p.y += progress * m_CellHeight;
        if (exit == kExitLeft) p.x -= progress * m_CellWidth;
        if (exit == kExitRight) p.x += progress * m_CellWidth;
        m_pPieceMesh->SetAlpha(static_cast<uint8_t>((1.0f - progress) * 255.0f));
      }
      C3DVector3 at;
      // Drag and exit shifts are added in board units first, so the scene matrix scales and moves
      // them together with the board.
      m_pWorld->math->TransformPointXYZ(&at, p.x, p.y, p.z, &game->SceneMatrix);
      m_pPieceMesh->SetPosition(at);
      m_pPieceMesh->RenderGroup(cell.picture);
    }
  }
}

// The order is the layering: background, pieces, scenery over the pieces, then the borders. The
// null tests here also serve DrawSceneElements and DrawPieces, which use these pointers unchecked.
void CScreenLayeredLevelSliding::Render() {
  if (m_pModel == nullptr || m_pElements == nullptr || m_pPieceMesh == nullptr) return;
  m_pModel->UseOwnMatrix();
  m_pModel->SetColor(kOpaqueWhite);
  DrawSceneElements(true);
  DrawPieces();
  DrawSceneElements(false);
  CPelagoWorld* world = PelagoWorld();
  if (world != nullptr && world->m_pBorders != nullptr) world->m_pBorders->Render();
  // A finished level shows its links in place of the play buttons.
  if (m_State == kLevelStateFinished) {
    RenderLinks(false, 0.0f);
    return;
  }
  RenderMiniGameButtons(*this, m_Buttons, static_cast<int32_t>(kSlidingButtonCount));
}

// Draws the quad as BuildPieceMeshes left it, through the same scene matrix as the pieces, so the
// two line up.
void CScreenLayeredLevelSliding::RenderOverlay() {
  if (m_pBoardQuad == nullptr) return;
  m_pBoardQuad->UseOwnMatrix();
  m_pBoardQuad->SetMatrixPointer(&GetGameData(m_pWorld)->SceneMatrix);
  m_pBoardQuad->Render();
}
