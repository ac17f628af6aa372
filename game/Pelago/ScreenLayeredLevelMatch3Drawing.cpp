// The match-3 board's meshes and its drawing: the scenery, the gems at rest with a dragged line
// and its wrap-around copies, the running animation, a frame that hides all that lies outside
// the board, the buttons, the counter and the flying points; and the overlay picture.
#include <cmath>
#include <numbers>

#include "Font/Font.h"
#include "ManagedWorld/ManagedWorld.h"
#include "Pelago/Borders.h"
#include "Pelago/ComponentMeshes.h"
#include "Pelago/GameData.h"
#include "Pelago/MiniGameLevel.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelMatch3.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/DrawGroup.h"
#include "Textures/TextureLoaders.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsString.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr int32_t kNoGroupId = -1;
// A triangle strip of n vertices gives n - 2 triangles: 10 make 8 here, and the 4 of a quad make
// 2.
constexpr uint32_t kFrameVertices = 10;
constexpr uint32_t kFramePrimitives = 8;
constexpr uint32_t kQuadVertices = 4;
constexpr uint32_t kQuadPrimitives = 2;
// Element kinds the drawing tells apart.
constexpr uint32_t kKindBoard = 4;
// Links stay out of both scenery passes; Render leaves them to RenderLinks once the level is
// finished.
constexpr uint32_t kKindLinks = 6;
constexpr uint32_t kKindBackground = 11;
constexpr uint32_t kKindForeground = 12;
constexpr uint32_t kCounterFormat = 3;
constexpr uint32_t kScoreFormat = 0x100;
constexpr float kScoreTextScale = 1.5f;
constexpr uint32_t kGainColor = 0x00FF00;
constexpr uint32_t kLossColor = 0xFF0000;
constexpr uint32_t kTextureKindBits = 0xF;

// The fall's landing: quick at first, then three smaller bounces.
float Bounce(float e) {
  constexpr float k = 7.5625f;
  constexpr float d = 2.75f;
  if (e < 1.0f / d) return k * e * e;
  if (e < 2.0f / d) {
    e -= 1.5f / d;
    return k * e * e + 0.75f;
  }
  if (e < 2.5f / d) {
    e -= 2.25f / d;
    return k * e * e + 0.9375f;
  }
  e -= 2.625f / d;
  return k * e * e + 0.984375f;
}

void SetQuadVertex(C3DObject* mesh, uint32_t vertex, float x, float y, float u, float v) {
  mesh->SetVertex(vertex, x, y, 0.0f, kWhite, u, v, 0.0f, 0.0f, 0.0f, 0);
}

// Whether the running animation draws the cell itself.
bool IsAnimated(int32_t state, int32_t a, int32_t b, int32_t column, int32_t row, int32_t index) {
  if (state == kMatch3SlideBack) return column == a || row == b;
  if (state == kMatch3Swap || state == kMatch3SwapBack) return index == a || index == b;
  return false;
}

}  // namespace

// Runs at loading and again for each stage entered while loaded. The cell size has to be set
// before BuildGemMesh, which takes its quads from it. A failure can leave the measures and the gem
// mesh already changed.
TResult CScreenLayeredLevelMatch3::BuildBoardMeshes() {
  const Match3StageRecord* stage = CurrentMatch3Stage();
  // The cast turns a negative element number into a huge one, so one comparison refuses both ends
  // of the range.
  if (stage == nullptr || m_pGemMesh == nullptr || m_pFrameMesh == nullptr || m_pBoardQuad == nullptr ||
      m_pModel == nullptr || static_cast<uint32_t>(m_BoardElement) >= m_ElementCount) {
    return RESULT_FAILED;
  }
  const float* bounds = m_pElements[m_BoardElement].bounds;
  C3DVector2 uvMin{}, uvMax{};
  m_pModel->GetGroupUVBounds(static_cast<uint32_t>(m_BoardElement), &uvMin, &uvMax);
  // The element's rectangle is shared out evenly: 400 units over 8 columns make cells 50 wide.
  // Cells need not be square.
  m_CellWidth = (bounds[2] - bounds[0]) / stage->boardColumns;
  m_CellHeight = (bounds[3] - bounds[1]) / stage->boardRows;
  m_BoardX = bounds[0];
  m_BoardY = bounds[1];
  BuildGemMesh(uvMin.x, uvMin.y, uvMax.x, uvMax.y);
  // A stage without a picture name leaves the gem texture as it stands.
  if (stage->gemPicture[0] != 0) {
    char16_t name[kMatch3PictureNameBytes];
    if (!StringToWide(stage->gemPicture, name, kMatch3PictureNameBytes) ||
        Failed(AutoLoadTexture(static_cast<uint8_t>(SourceSelector() & kTextureKindBits), m_pGemTexture, name,
                               m_pWorld))) {
      return RESULT_FAILED;
    }
  }
  BuildFrameMeshes(bounds);
  return RESULT_OK;
}

// Cuts the board element's texture area into the stage's picture grid, one quad per picture, all
// the size of a cell. The quad's number is the group that DrawGem asks for by the cell's kind, so
// kinds count along the rows of the grid.
void CScreenLayeredLevelMatch3::BuildGemMesh(float umin, float vmin, float umax, float vmax) {
  const Match3StageRecord* stage = CurrentMatch3Stage();
  const uint32_t columns = stage->pictureColumns;
  const uint32_t pictures = columns * stage->pictureRows;
  const float du = (umax - umin) / static_cast<float>(columns);
  const float dv = (vmax - vmin) / static_cast<float>(stage->pictureRows);
  const float hx = m_CellWidth / 2.0f;
  const float hy = m_CellHeight / 2.0f;
  if (Failed(m_pGemMesh->Create(pictures, kQuadVertices * pictures, kQuadVertices * pictures)) ||
      Failed(m_pGemMesh->Lock())) {
    return;
  }
  for (uint32_t q = 0; q < pictures; ++q) {
    // With 4 columns, picture 6 lies in column 2 of row 1, counted from 0.
    const float pc = static_cast<float>(q % columns);
    const float pr = static_cast<float>(q / columns);
    const QuadUV uv{umin + pc * du, vmin + pr * dv, umin + (pc + 1) * du, vmin + (pr + 1) * dv};
    SetCentredQuad(m_pGemMesh, q, hx, hy, uv, kWhite);
  }
  m_pGemMesh->Unlock(1);
}

void CScreenLayeredLevelMatch3::BuildFrameMeshes(const float bounds[4]) {
  const CGameData* game = GetGameData(m_pWorld);
  const float bw = game->BackgroundSize[0];
  const float bh = game->BackgroundSize[1];
  const float left = bounds[0], top = bounds[1], right = bounds[2], bottom = bounds[3];
  // Texture coordinates are positions divided by the background's size, so the picture lies over
  // the frame as if stretched across the whole background: an edge at 200 of 800 gets 0.25.
  const float uL = left / bw, vT = top / bh, uR = right / bw, vB = bottom / bh;
  if (Succeeded(m_pFrameMesh->Create(1, kFrameVertices, kFrameVertices)) && Succeeded(m_pFrameMesh->Lock())) {
    // Outer and inner corners alternate around the board, and the first pair comes again at the
    // end to close the ring. That makes two triangles for each of the four sides and leaves the
    // board itself as a hole.
    const float ring[kFrameVertices][4] = {{0, 0, 0, 0},         {left, top, uL, vT},     {bw, 0, 1, 0},
                                           {right, top, uR, vT}, {bw, bh, 1, 1},          {right, bottom, uR, vB},
                                           {0, bh, 0, 1},        {left, bottom, uL, vB}, {0, 0, 0, 0},
                                           {left, top, uL, vT}};
    for (uint32_t i = 0; i < kFrameVertices; ++i) SetQuadVertex(m_pFrameMesh, i, ring[i][0], ring[i][1], ring[i][2], ring[i][3]);
    m_pFrameMesh->SetGroup(0, 0, kFrameVertices, 0, kFrameVertices, kFramePrimitives, kPrimitiveTriangleStrip, kCullNone, kNoGroupId);
    m_pFrameMesh->SetIndicesSequential();
    m_pFrameMesh->Unlock(1);
  }
  if (Succeeded(m_pBoardQuad->Create(1, kQuadVertices, kQuadVertices)) && Succeeded(m_pBoardQuad->Lock())) {
    // The order is top left, top right, bottom left, bottom right, as a strip needs it; going
    // around the corners would fold the quad.
    SetQuadVertex(m_pBoardQuad, 0, left, top, uL, vT);
    SetQuadVertex(m_pBoardQuad, 1, right, top, uR, vT);
    SetQuadVertex(m_pBoardQuad, 2, left, bottom, uL, vB);
    SetQuadVertex(m_pBoardQuad, 3, right, bottom, uR, vB);
    m_pBoardQuad->SetGroup(0, 0, kQuadVertices, 0, kQuadVertices, kQuadPrimitives, kPrimitiveTriangleStrip, kCullNone, kNoGroupId);
    m_pBoardQuad->SetIndicesSequential();
    m_pBoardQuad->Unlock(1);
  }
  // Both meshes wear the frame element's picture: the frame shows it around the board, the quad
  // shows the piece that belongs in the hole.
  C3DTexture* picture = m_pModel->GetGroupTexture(static_cast<uint32_t>(m_FrameElement), 0);
  m_pFrameMesh->SetTexture(picture, 0);
  m_pBoardQuad->SetTexture(picture, 0);
}

// Gives the middle of a cell in scene coordinates, before the scene matrix. With the board at x
// 100 and cells 50 wide, column 2 is at 100 + 100 + 25 = 225.
C3DVector3 CScreenLayeredLevelMatch3::CellCentre(int32_t column, int32_t row) const {
  return C3DVector3{m_BoardX + static_cast<float>(column) * m_CellWidth + m_CellWidth / 2.0f,
                    m_BoardY + static_cast<float>(row) * m_CellHeight + m_CellHeight / 2.0f, 0.0f};
}

// Draws one gem around the given centre. The index serves only to recognise the selected cell, and
// plain turns that tint off. The stage and the game data are used untested, so callers must have
// made sure of a board first.
void CScreenLayeredLevelMatch3::DrawGem(const Match3Cell& cell, int32_t index, C3DVector3 at, float scale, bool plain) {
  const Match3StageRecord* stage = CurrentMatch3Stage();
  C3DMatrix* scene = &GetGameData(m_pWorld)->SceneMatrix;
  m_pGemMesh->UseOwnMatrix();
  m_pGemMesh->SetMatrix(scene);
  m_pGemMesh->Scale(scale);
  C3DVector3 position{};
  // The mesh takes its matrix from the scene and its place from the centre put through that same
  // matrix, so a gem shrunk by scale stays in the middle of its cell.
  m_pWorld->math->TransformPointXYZ(&position, at.x, at.y, at.z, scene);
  m_pGemMesh->SetPosition(position);
  m_pGemMesh->SetTexture(m_pGemTexture, 0);
  // With nothing selected m_Selected is 0xFFFF, which no index reaches: a board of 255 by 255 ends
  // at 65024.
  m_pGemMesh->SetColor(!plain && index == m_Selected ? stage->selectedColor : kWhite);
  m_pGemMesh->RenderGroup(cell.kind);
}

// One pass draws the background elements, the other the scenery in front of the gems. Board, links
// and foreground belong to neither: Render draws the first two itself under its own conditions.
void CScreenLayeredLevelMatch3::DrawSceneElements(bool background) {
  C3DMatrix* scene = &GetGameData(m_pWorld)->SceneMatrix;
  const uint32_t groups = m_pModel->GetGroupCount();
  // Element i is drawn as mesh group i, so the loop stops at the shorter of the two counts.
  for (uint32_t i = 0; i < m_ElementCount && i < groups; ++i) {
    const uint32_t kind = m_pElements[i].key;
    const bool isBackground = kind == kKindBackground;
    const bool isOther = kind != kKindBoard && kind != kKindLinks && !isBackground && kind != kKindForeground;
    if (background ? isBackground : isOther) DrawElement(i, m_pElements[i].position, scene);
  }
}

// Draws from back to front. The gems come before the frame because dragged, wrapped and falling
// ones reach beyond the board, and the frame painted over them cuts them off at its edge. Buttons,
// links and texts follow so that the scenery cannot cover them.
void CScreenLayeredLevelMatch3::Render() {
  const Match3StageRecord* stage = CurrentMatch3Stage();
  if (stage == nullptr || m_pModel == nullptr || m_pCells == nullptr) return;
  C3DMatrix* scene = &GetGameData(m_pWorld)->SceneMatrix;
  m_pModel->UseOwnMatrix();
  m_pModel->SetColor(kWhite);
  DrawSceneElements(true);
  if (stage->boardFirst != 0 && static_cast<uint32_t>(m_BoardElement) < m_pModel->GetGroupCount()) {
    DrawElement(static_cast<uint32_t>(m_BoardElement), m_pElements[m_BoardElement].position, scene);
  }
  DrawRestingGems();
  if ((stage->moveFlags & kMoveShift) != 0) DrawWrapCopies();
  if (m_AnimState != kMatch3Idle) DrawAnimatedGems();
  m_pFrameMesh->UseOwnMatrix();
  m_pFrameMesh->SetMatrixPointer(scene);
  m_pFrameMesh->Render();
  DrawSceneElements(false);
  CPelagoWorld* world = PelagoWorld();
  if (world != nullptr && world->m_pBorders != nullptr) world->m_pBorders->Render();
  // An unfinished level shows its buttons; a finished one shows the links that ClickLink then
  // accepts.
  if (m_State != kLevelStateFinished) {
    RenderMiniGameButtons(*this, m_Buttons, kMatch3ButtonCount);
  } else {
    RenderLinks(false, 0.0f);
  }
  DrawCounterAndScores();
}

void CScreenLayeredLevelMatch3::DrawRestingGems() {
  const Match3Board board = Board();
  const bool shifting = (board.moveFlags & kMoveShift) != 0;
  for (int32_t c = 0; c < board.columns; ++c) {
    for (int32_t r = 0; r < board.rows; ++r) {
      // Cells are stored row by row although the loops go down the columns; the other drawing
      // methods and the swap's split back into column and row rely on the same formula.
      const int32_t i = r * board.columns + c;
      const Match3Cell& cell = board.cells[i];
      if (cell.state != kCellAtRest || IsAnimated(m_AnimState, m_AnimA, m_AnimB, c, r, i)) continue;
      C3DVector3 at = CellCentre(c, r);
      // A grabbed column moves only up and down, a grabbed row only sideways. If both were set the
      // column would win, as it does in DrawWrapCopies.
      if (shifting && m_GrabColumn != -1 && m_GrabColumn == c) {
        at.y += m_DragOffset.y;
      } else if (shifting && m_GrabRow != -1 && m_GrabRow == r) {
        at.x += m_DragOffset.x;
      }
      DrawGem(cell, i, at, 1.0f, false);
    }
  }
}

// Draws the grabbed line a second time, one board length away, so that what leaves at one edge
// comes in at the other.
void CScreenLayeredLevelMatch3::DrawWrapCopies() {
  const Match3Board board = Board();
  const bool column = m_GrabColumn != -1;
  if (!column && m_GrabRow == -1) return;
  const float offset = column ? m_DragOffset.y : m_DragOffset.x;
  const float span = column ? static_cast<float>(board.rows) * m_CellHeight : static_cast<float>(board.columns) * m_CellWidth;
  // Without an offset each copy would lie wholly outside the board, so none is drawn.
  if (offset == 0.0f) return;
  // With 8 rows of 50 the span is 400. A drag of +60 shifts the copies by -340, so the bottom gem,
  // 375 below the board's top, shows up again at 35; a drag of -60 shifts them by +340.
  const float shift = offset < 0.0f ? span + offset : offset - span;
  const int32_t length = column ? board.rows : board.columns;
  for (int32_t p = 0; p < length; ++p) {
    const int32_t c = column ? m_GrabColumn : p;
    const int32_t r = column ? p : m_GrabRow;
    const int32_t i = r * board.columns + c;
    if (board.cells[i].state != kCellAtRest || IsAnimated(m_AnimState, m_AnimA, m_AnimB, c, r, i)) continue;
    C3DVector3 at = CellCentre(c, r);
    (column ? at.y : at.x) += shift;
    // Drawn plain, so a selected gem is tinted only in its first picture and not in its copy.
    DrawGem(board.cells[i], i, at, 1.0f, true);
  }
}

// Draws the cells the running state moves, all driven by m_AppearProgress, which is read as
// running from 0 to 1. Cells the state does not touch are skipped here and left to
// DrawRestingGems.
void CScreenLayeredLevelMatch3::DrawAnimatedGems() {
  const Match3Board board = Board();
  const float progress = m_AppearProgress;
  for (int32_t c = 0; c < board.columns; ++c) {
    for (int32_t r = 0; r < board.rows; ++r) {
      const int32_t i = r * board.columns + c;
      const Match3Cell& cell = board.cells[i];
      C3DVector3 at = CellCentre(c, r);
      switch (m_AnimState) {
        case kMatch3SlideBack: {
          const bool inColumn = c == m_AnimA;
          if (!inColumn && r != m_AnimB) break;
          // Starts at the full offset where the line was let go and shrinks to nothing: an offset
          // of 40 is still 30 at progress 0.25.
          const float back = (1.0f - progress) * m_SnapOffset;
          const float span = inColumn ? static_cast<float>(board.rows) * m_CellHeight
                                      : static_cast<float>(board.columns) * m_CellWidth;
          float& along = inColumn ? at.y : at.x;
          along += back;
          DrawGem(cell, i, at, 1.0f, false);
          // Adds to the offset already applied, which puts the second gem one span away on the
          // side the line comes in from, as DrawWrapCopies does during the drag.
          along += m_SnapOffset > 0.0f ? -span : span;
          DrawGem(cell, i, at, 1.0f, false);
          break;
        }
        case kMatch3Swap:
        case kMatch3SwapBack: {
          if (i != m_AnimA && i != m_AnimB) break;
          // Here s is the share of the way towards the other cell. A swap runs from 1 to 0, as the
          // cells are already exchanged and each gem starts where it came from. A refused swap
          // runs from 0 to 1 at half time and back to 0, with 0.5 at progress 0.25.
          const float s = m_AnimState == kMatch3Swap ? 1.0f - progress
                                                     : (1.0f - std::cos(2.0f * std::numbers::pi_v<float> * progress)) / 2.0f;
          const int32_t other = i == m_AnimA ? m_AnimB : m_AnimA;
          const C3DVector3 to = CellCentre(other % board.columns, other / board.columns);
          DrawGem(cell, i, C3DVector3{at.x + (to.x - at.x) * s, at.y + (to.y - at.y) * s, 0.0f}, 1.0f, false);
          break;
        }
        case kMatch3Falling: {
          if (cell.fallOffset == 0.0f) break;
          // Cells further down and to the right run faster, so they land first. On an 8 by 8 board
          // the top left cell has factor 1, while the bottom right has 1 + 0.5 * (0.875 + 0.875) =
          // 1.875 and lands at progress 0.53. The clamp then holds it at rest.
          float e = progress * (1.0f + 0.5f * (static_cast<float>(r) / board.rows + static_cast<float>(c) / board.columns));
          e = std::fmin(1.0f, std::fmax(0.0f, e));
          // The gem starts fallOffset above its cell, as y grows downwards, and the gap closes
          // along the bounce curve.
          at.y -= (1.0f - Bounce(e)) * cell.fallOffset;
          DrawGem(cell, i, at, 1.0f, false);
          break;
        }
        case kMatch3Vanishing:
          // Marked gems shrink about their centres, from full size to nothing.
          if (cell.state == kCellMarked) DrawGem(cell, i, at, 1.0f - progress, false);
          break;
        default:
          break;
      }
    }
  }
}

void CScreenLayeredLevelMatch3::DrawCounterAndScores() {
  const Match3StageRecord* stage = CurrentMatch3Stage();
  CPelagoWorld* world = PelagoWorld();
  if (world == nullptr || world->m_pMainFont == nullptr) return;
  const CGameData* game = GetGameData(m_pWorld);
  const GameTextStyles& styles = game->TextStyles;
  // One text buffer serves the counter and all the points, so each text has to be printed before
  // the next is written.
  char16_t* text = m_pWorld->sharedText;
  const bool charset = world->m_fontKind == kFontKindCharset && world->m_pStringsManager != nullptr;
  StringPrintf(text, kWorldSharedTextUnits, u"%d/%d", m_Progress, stage->target);
  if (charset) world->m_pStringsManager->SymbolsToText(text);
  C3DVector3 at{};
  // The counter is placed in the scene and goes through its matrix; the flying points further down
  // are printed at their positions as they are.
  m_pWorld->math->TransformPointXYZ(&at, m_CounterPos.x, m_CounterPos.y, m_CounterPos.z, &game->SceneMatrix);
  const float layout = game->LayoutFactor[3];
  world->m_pMainFont->PrintText(text, at.x, at.y, at.z, kCounterFormat, static_cast<uint32_t>(world->m_gameTextStyle.color),
                                styles.timerWidth * layout, styles.timerHeight * layout, nullptr, nullptr, 0);
  CFIFOList& items = m_ScoreItems;
  // The list keeps the place of the walk itself, so nothing in this loop may start another walk
  // over the same list.
  for (uintptr_t value = items.GetHead(); value != 0; value = items.GetNext()) {
    const auto* item = reinterpret_cast<const Match3ScoreItem*>(value);
    if (item->value == 0) continue;
    const float alpha = std::fmax(0.0f, item->timeLeft) * 255.0f;
    uint32_t a = alpha >= 255.0f ? 255u : static_cast<uint32_t>(alpha);
    // The alpha stays between 1 and 255: half the time left gives 127, and an item at or past its
    // end still gets 1.
    if (a == 0) a = 1;
    const uint32_t color = a << 24 | (item->value > 0 ? kGainColor : kLossColor);
    // A loss needs no sign in the format, as the number brings its own minus; a zero was skipped
    // above.
    StringPrintf(text, kWorldSharedTextUnits, item->value > 0 ? u"+%d" : u"%d", item->value);
    if (charset) world->m_pStringsManager->SymbolsToText(text);
    const C3DVector3& p = item->position;
    // The text climbs as its time runs out, by half of timerHeight in all: with 0.5 left it stands
    // a quarter higher.
    world->m_pMainFont->PrintText(text, p.x, p.y - (1.0f - item->timeLeft) * styles.timerHeight * 0.5f, p.z,
                                  kScoreFormat, color, styles.timerWidth * kScoreTextScale,
                                  styles.timerHeight * kScoreTextScale, nullptr, nullptr, 0);
  }
}

// Shows the board put in order, whatever the cells hold at the moment. The quad first covers the
// gems with the frame's picture, then each cell gets the picture of its own number.
void CScreenLayeredLevelMatch3::RenderOverlay() {
  const Match3Board board = Board();
  if (m_pModel == nullptr || board.cells == nullptr) return;
  C3DMatrix* scene = &GetGameData(m_pWorld)->SceneMatrix;
  m_pBoardQuad->UseOwnMatrix();
  m_pBoardQuad->SetMatrixPointer(scene);
  m_pBoardQuad->Render();
  m_pModel->UseOwnMatrix();
  m_pModel->SetColor(kWhite);
  m_pModel->SetMatrixPointer(scene);
  const uint32_t groups = m_pGemMesh->GetGroupCount();
  for (int32_t c = 0; c < board.columns; ++c) {
    for (int32_t r = 0; r < board.rows; ++r) {
      const int32_t i = r * board.columns + c;
      // A board larger than its picture grid has no picture for its last cells.
      if (static_cast<uint32_t>(i) >= groups) continue;
      // A temporary cell carries the number as its kind, because DrawGem picks the picture by
      // kind; the real cells stay untouched.
      Match3Cell part{};
      part.kind = static_cast<uint16_t>(i);
      DrawGem(part, i, CellCentre(c, r), 1.0f, true);
    }
  }
}
