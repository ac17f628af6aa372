// The tile puzzle on screen: background, pieces with their drag offsets, wrap-around copies and
// move animations, the frame that hides what strays outside the board, the buttons, and the
// solution picture of the overlay.
#include <numbers>

#include "Pelago/Borders.h"
#include "Pelago/GameData.h"
#include "Pelago/MiniGameLevel.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelJigsaw.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DObject.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2.0f;

// Element kinds drawn apart from the rest, or not at all.
constexpr uint32_t kKindBoard = 4;
// The last element pass of Render leaves out these four kinds. It draws the background and the
// board itself, before the pieces.
constexpr uint32_t kKindLinkObject = 6;
constexpr uint32_t kKindBackground = 11;
constexpr uint32_t kKindForeground = 12;

bool IsOwnDrawnKind(uint32_t kind) {
  return kind == kKindBoard || kind == kKindLinkObject || kind == kKindBackground || kind == kKindForeground;
}

}  // namespace

// Draws one group of the mesh that all pieces share. The group comes from the piece's id, so the
// picture part travels with the piece, while the place comes from the caller. The cell must lie on
// the board and hold a piece, and m_pPieces must exist, as nothing here tests for them.
void CScreenLayeredLevelJigsaw::DrawPiece(int32_t cell, C3DVector3 position, float extraAngle, bool highlight) {
  const JigsawStage* stage = CurrentJigsawStage();
  const TilePiece& piece = m_pPieces[cell];
  C3DMatrix* scene = &GetGameData(m_pWorld)->SceneMatrix;
  m_pPieceMesh->UseOwnMatrix();
  m_pPieceMesh->SetMatrix(scene);
  C3DVector3 placed;
  // The centre is given in board coordinates, so it goes through the scene matrix before it
  // becomes the mesh's position.
  m_pWorld->math->TransformPointXYZ(&placed, position.x, position.y, position.z, scene);
  m_pPieceMesh->SetPosition(placed);
  // Stored turns count quarter turns, so 3 means 270 degrees. An animation's extra angle is added
  // on top.
  if (piece.turns != 0) m_pPieceMesh->RotateZ(static_cast<float>(piece.turns) * kQuarterTurn);
  if (extraAngle != 0.0f) m_pPieceMesh->RotateZ(extraAngle);
  // The texture and the colour are set before every draw because the mesh is shared, and the next
  // piece may show its other side or be the selected one.
  m_pPieceMesh->SetGroupTexture(piece.flipped != 0 ? m_pBackTexture : m_pFrontTexture, piece.id, 0);
  const bool selected = highlight && cell == m_SelectedCell;
  m_pPieceMesh->SetColor(selected ? stage->highlightColor : kWhite);
  m_pPieceMesh->RenderGroup(piece.id);
}

// Draws the pieces at rest and those that follow a drag. It changes nothing on the board: the
// offsets and marks it reads are set by OnMouseDown and OnMouseMove.
void CScreenLayeredLevelJigsaw::DrawPieces() {
  const JigsawBoard board = Board();
  const bool animating = m_Animation != kJigsawNoAnimation;
  const bool shift = (board.flags & kJigsawShift) != 0;
  for (int32_t cell = 0; cell < jigsaw::CellCount(board); ++cell) {
    // The cells of a running animation are left to DrawAnimatedPieces; drawn here too, their
    // pieces would show twice.
    if (jigsaw::IsGap(board, cell) || (animating && (cell == m_AnimatedCellA || cell == m_AnimatedCellB))) continue;
    const int32_t column = cell % board.columns;
    const int32_t row = cell / board.columns;
    C3DVector3 position = CellCentre(cell);
    if (shift) {
      // Once a shift drag has chosen its line, the other of the two members is kNoCell, so one
      // line follows the pointer and the rest stays put.
      if (m_DragColumn != kNoCell && m_DragColumn == column) {
        position.y += m_DragOffset[1];
      } else if (m_DragRow != kNoCell && m_DragRow == row) {
        position.x += m_DragOffset[0];
      }
    } else {
      // Here each piece carries its own marks. It follows the drag only in a marked direction:
      // with just kMoveLeft set, an offset of -20 moves it and an offset of 20 does not.
      const uint8_t flags = board.pieces[cell].moveFlags;
      if (((flags & kMoveUp) != 0 && m_DragOffset[1] < 0.0f) || ((flags & kMoveDown) != 0 && m_DragOffset[1] > 0.0f)) {
        position.y += m_DragOffset[1];
      }
      if (((flags & kMoveLeft) != 0 && m_DragOffset[0] < 0.0f) ||
          ((flags & kMoveRight) != 0 && m_DragOffset[0] > 0.0f)) {
        position.x += m_DragOffset[0];
      }
    }
    DrawPiece(cell, position, 0.0f, true);
  }
}

// The pieces a shifted line pushes out of one side come in again on the other.
void CScreenLayeredLevelJigsaw::DrawWrapCopies() {
  const JigsawBoard board = Board();
  if ((board.flags & kJigsawShift) == 0) return;
  const float boardHeight = static_cast<float>(board.rows) * m_CellHeight;
  const float boardWidth = static_cast<float>(board.columns) * m_CellWidth;
  const bool column = m_DragColumn != kNoCell && m_DragOffset[1] != 0.0f;
  const bool row = !column && m_DragRow != kNoCell && m_DragOffset[0] != 0.0f;
  if (!column && !row) return;
  // A column has as many cells as the board has rows, and a row as many as it has columns.
  const int32_t count = column ? board.rows : board.columns;
  const float length = column ? boardHeight : boardWidth;
  const float offset = column ? m_DragOffset[1] : m_DragOffset[0];
  // Moves the copies one line length against the drag. With 4 cells of 100 and an offset of 30 the
  // shift is -370: the last piece, centred at 350, gets a copy centred at -20 that covers -70 to
  // 30 and fills the strip left open. An offset of -30 gives 370 and fills the other end.
  const float shift = offset < 0.0f ? length + offset : offset - length;
  for (int32_t k = 0; k < count; ++k) {
    // Cells are numbered row by row, so going down a column adds a whole row's width at each step.
    const int32_t cell = column ? m_DragColumn + k * board.columns : k + m_DragRow * board.columns;
    if (jigsaw::IsGap(board, cell)) continue;
    C3DVector3 position = CellCentre(cell);
    (column ? position.y : position.x) += shift;
    DrawPiece(cell, position, 0.0f, false);
  }
}

// The board already holds the result of the move when its animation starts. The pieces are
// therefore drawn in their new cells, set back by the part of the way that is still to go.
void CScreenLayeredLevelJigsaw::DrawAnimatedPieces() {
  const JigsawBoard board = Board();
  if (m_Animation == kJigsawNoAnimation) return;
  const float rest = 1.0f - m_AppearProgress;
  if (m_Animation == kJigsawTurnAnimation) {
    if (m_AnimatedCellA != kNoCell && !jigsaw::IsGap(board, m_AnimatedCellA)) {
      // At a progress of 0.25 the piece is held back by three quarters of a quarter turn, 67.5
      // degrees. At 1 nothing is held back and it stands as its stored turns say.
      DrawPiece(m_AnimatedCellA, CellCentre(m_AnimatedCellA), (m_AppearProgress - 1.0f) * kQuarterTurn, true);
    }
    return;
  }
  // Each cell is drawn as coming from the other. If one of the two is the gap it is skipped, so a
  // slide moves a single piece where a swap moves two.
  const int32_t cells[2][2] = {{m_AnimatedCellA, m_AnimatedCellB}, {m_AnimatedCellB, m_AnimatedCellA}};
  for (const auto& pair : cells) {
    if (pair[0] == kNoCell || pair[1] == kNoCell || jigsaw::IsGap(board, pair[0])) continue;
    const C3DVector3 own = CellCentre(pair[0]);
    const C3DVector3 other = CellCentre(pair[1]);
    // With its own centre at x 300, the other at 200 and a progress of 0.25, the piece is drawn at
    // 300 + 0.75 * (200 - 300) = 225.
    DrawPiece(pair[0], C3DVector3(own.x + rest * (other.x - own.x), own.y + rest * (other.y - own.y), 0.0f), 0.0f,
              true);
  }
}

// The order of drawing matters. The frame comes after the pieces to cover what sticks out of the
// board, and the other elements come after the frame, which would otherwise paint over them.
void CScreenLayeredLevelJigsaw::Render() {
  const JigsawStage* stage = CurrentJigsawStage();
  CPelagoWorld* world = PelagoWorld();
  CGameData* game = GetGameData(m_pWorld);
  if (stage == nullptr || m_pModel == nullptr || game == nullptr) return;
  C3DMatrix* scene = &game->SceneMatrix;
  m_pModel->UseOwnMatrix();
  m_pModel->SetColor(kWhite);
  for (uint32_t i = 0; i < m_ElementCount; ++i) {
    if (m_pElements[i].key == kKindBackground) DrawElement(i, m_pElements[i].position, scene);
  }
  if (stage->showBoardElement != 0) {
    DrawElement(static_cast<uint32_t>(m_BoardElement), m_pElements[m_BoardElement].position, scene);
  }
  // Pieces are drawn only over meshes built for this board.
  const bool meshesFit = m_pPieces != nullptr && m_MeshStage == m_CurrentStage && m_MeshColumns == stage->columns &&
                         m_MeshRows == stage->rows && m_PieceCount == uint32_t{stage->columns} * stage->rows;
  if (meshesFit) {
    DrawPieces();
    DrawWrapCopies();
    DrawAnimatedPieces();
    m_pFrameMesh->UseOwnMatrix();
    m_pFrameMesh->SetMatrix(scene);
    m_pFrameMesh->Render();
  }
  for (uint32_t i = 0; i < m_ElementCount; ++i) {
    // The background and the board were drawn above; a second pass over them would cover the
    // pieces.
    if (!IsOwnDrawnKind(m_pElements[i].key)) DrawElement(i, m_pElements[i].position, scene);
  }
  if (world == nullptr) return;
  if (world->m_pBorders != nullptr) world->m_pBorders->Render();
  if (m_State == kLevelStateFinished) {
    RenderLinks(false, 0.0f);
  } else {
    RenderMiniGameButtons(*this, m_Buttons, kJigsawButtonCount);
  }
}

// Shows the finished picture whatever state the pieces are in: it never reads m_pPieces, only the
// meshes and the stage's masks.
void CScreenLayeredLevelJigsaw::RenderOverlay() {
  const JigsawStage* stage = CurrentJigsawStage();
  CGameData* game = GetGameData(m_pWorld);
  if (stage == nullptr || game == nullptr || m_pModel == nullptr || m_MeshStage != m_CurrentStage) return;
  C3DMatrix* scene = &game->SceneMatrix;
  m_pBoardQuad->UseOwnMatrix();
  m_pBoardQuad->SetMatrix(scene);
  // This quad carries the background picture over the board's rectangle, so it hides the pieces
  // before the solution is laid on top.
  m_pBoardQuad->Render();
  m_pModel->UseOwnMatrix();
  m_pModel->SetColor(kWhite);
  m_pPieceMesh->UseOwnMatrix();
  const int32_t columns = stage->columns;
  const int32_t rows = stage->rows;
  for (int32_t column = 0; column < columns; ++column) {
    for (int32_t row = 0; row < rows; ++row) {
      // The cell index runs row by row, as does cellMaskB, while cellMaskA runs column by column.
      // On a board of 4 columns and 3 rows, column 1 in row 2 is cell 9, entry 9 of cellMaskB and
      // entry 5 of cellMaskA.
      const int32_t cell = column + row * columns;
      // The hole stays where the gap belongs, wherever the gap lies now.
      if (cell == stage->gapId || stage->columnMask[column] != 0 || stage->rowMask[row] != 0 ||
          stage->cellMaskA[column * rows + row] != 0 || stage->cellMaskB[row * columns + column] != 0) {
        continue;
      }
      const C3DVector3 centre = CellCentre(cell);
      C3DVector3 placed;
      m_pWorld->math->TransformPointXYZ(&placed, centre.x, centre.y, centre.z, scene);
      m_pPieceMesh->SetMatrix(scene);
      m_pPieceMesh->SetPosition(placed);
      // The group number equals the cell number, which puts each picture part in its home cell,
      // front side up and unturned.
      m_pPieceMesh->SetGroupTexture(m_pFrontTexture, static_cast<uint32_t>(cell), 0);
      m_pPieceMesh->SetColor(kWhite);
      m_pPieceMesh->RenderGroup(static_cast<uint32_t>(cell));
    }
  }
}
