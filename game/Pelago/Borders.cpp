/*
 * Builds one untextured triangle strip around the background area and draws it under the scene's
 * matrix. Load makes the mesh and fills it once from the stored colour and background size, so a
 * change to either shows only after another Load. Update and Render do nothing while there is no
 * mesh.
 */
#include "Pelago/Borders.h"

#include "Pelago/ComponentMeshes.h"
#include "Pelago/GameData.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsParametersBase.h"

namespace {

// An untextured screen mesh in its vertices' colour.
constexpr uint32_t kFrameKindFlags = 0x8010;
constexpr uint32_t kFrameRenderFlags = 0x421;
constexpr uint32_t kFrameVertices = 10;

// Clamps to 0..255, so 300 becomes 255 and -5 becomes 0; a larger value would otherwise spill into
// the neighbouring channel when shifted into the colour.
uint32_t ColourByte(int32_t value) { return static_cast<uint32_t>(value < 0 ? 0 : value > 255 ? 255 : value); }

}  // namespace

CBorders::~CBorders() { Release(); }

TResult CBorders::Load() {
  Release();
  C3DEngine* renderer = RendererOf(m_pWorld);
  if (renderer == nullptr) return RESULT_FAILED;
  m_pMesh = renderer->CreateObject(kFrameKindFlags, kFrameRenderFlags);
  if (m_pMesh == nullptr || Failed(m_pMesh->Create(1, kFrameVertices, kFrameVertices))) return RESULT_FAILED;
  CUtilsParametersBase* store = m_pWorld->gameParameters;
  const uint32_t colour = 0xFF000000u | ColourByte(store->GetInt(u"BORDER", u"BORDER_COLOR_R", 255)) << 16 |
                          ColourByte(store->GetInt(u"BORDER", u"BORDER_COLOR_G", 255)) << 8 |
                          ColourByte(store->GetInt(u"BORDER", u"BORDER_COLOR_B", 255));
  // For an area of 800 x 600 the outer edge runs from (-400, -300) to (1200, 900).
  const float w = GetGameData(m_pWorld)->BackgroundSize[2];
  const float h = GetGameData(m_pWorld)->BackgroundSize[3];
  // Inner and outer corners in turn, round the area and back to the first pair.
  const float corners[kFrameVertices][2] = {{0.0f, 0.0f},         {-w / 2, -h / 2},    {w, 0.0f},
                                            {3 * w / 2, -h / 2},  {w, h},              {3 * w / 2, 3 * h / 2},
                                            {0.0f, h},            {-w / 2, 3 * h / 2}, {0.0f, 0.0f},
                                            {-w / 2, -h / 2}};
  m_pMesh->Lock();
  for (uint32_t i = 0; i < kFrameVertices; ++i) {
    m_pMesh->SetVertex(i, corners[i][0], corners[i][1], 0.0f, colour, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
  }
  // Ten strip vertices give eight triangles, two for each side; the repeated first pair closes the
  // last side.
  m_pMesh->SetGroup(0, 0, kFrameVertices, 0, kFrameVertices, kFrameVertices - 2, kPrimitiveTriangleStrip, kCullNone,
                    -1);
  m_pMesh->SetIndicesSequential();
  return Failed(m_pMesh->Unlock(1)) ? RESULT_FAILED : RESULT_OK;
}

TResult CBorders::Release() {
  DeleteMesh(m_pWorld, &m_pMesh);
  return RESULT_OK;
}

void CBorders::Update() {
  // The corners are in background units starting at (0, 0), so the scene matrix keeps the frame's
  // inner edge on the picture.
  if (m_pMesh != nullptr) m_pMesh->SetMatrix(&GetGameData(m_pWorld)->SceneMatrix);
}

void CBorders::Render() {
  if (m_pMesh != nullptr) m_pMesh->Render();
}
