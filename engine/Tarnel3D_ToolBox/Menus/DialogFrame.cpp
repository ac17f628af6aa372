/*
 * Builds one mesh of nine quads and rewrites its vertices so that they form a frame of the wanted
 * size around the origin. Create must succeed before Layout has quads to place; Render then draws
 * the mesh with this object's colour and matrix, and Release gives it back to the renderer. Parts
 * are numbered row by row: 0 to 2 the upper row, 3 to 5 the middle, 6 to 8 the lower.
 */
#include "Menus/DialogFrame.h"

#include <cmath>

#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/QuadGroups.h"

namespace {

// Whole units: halves round up.
float Snap(float value) { return std::ceil(value - 0.5f); }

// The upper edge's texture decides how often edges and body repeat.
constexpr uint32_t kTilingPart = 1;

}  // namespace

CDialogFrame::CDialogFrame(CWorldData* world) : C3DObject(world) { *UseOwnMatrix() = kIdentityMatrix; }

TResult CDialogFrame::Release() {
  C3DEngine* renderer = Renderer();
  if (m_pMesh != nullptr && renderer != nullptr) renderer->DeleteObject(m_pMesh);
  m_pMesh = nullptr;
  return RESULT_OK;
}

void CDialogFrame::Render() {
  if (m_pMesh == nullptr) return;
  m_pMesh->SetColor(GetColor());
  m_pMesh->SetMatrixPointer(GetMatrix());
  m_pMesh->Render();
}

TResult CDialogFrame::Create(C3DTexture* const* textures) {
  C3DEngine* renderer = Renderer();
  // A second Create is refused while a mesh exists, since overwriting m_pMesh would lose the
  // pointer Release needs.
  if (renderer == nullptr || m_pMesh != nullptr) return RESULT_FAILED;
  C3DObject* mesh = renderer->CreateObject(kMenuQuadKindFlags, kMenuQuadRenderFlags);
  if (mesh == nullptr) return RESULT_FAILED;
  if (Failed(mesh->Create(kDialogFrameParts, 4 * kDialogFrameParts, 4 * kDialogFrameParts))) {
    renderer->DeleteObject(mesh);
    return RESULT_FAILED;
  }
  mesh->Lock();
  mesh->SetIndicesSequential();
  for (uint32_t i = 0; i < kDialogFrameParts; ++i) {
    SetQuadGroup(mesh, i);
    if (textures != nullptr) mesh->SetGroupTexture(textures[i], i, 0);
  }
  mesh->Unlock(1);
  // Stored only once the mesh is complete, so a failed Create leaves the frame empty and can be
  // tried again.
  m_pMesh = mesh;
  return RESULT_OK;
}

// Each part owns four vertices in the order upper left, upper right, lower left, lower right; part
// 4 uses 16 to 19.
void CDialogFrame::SetQuad(uint32_t part, float x0, float y0, float x1, float y1, float u, float v, uint32_t color) {
  const uint32_t first = 4 * part;
  m_pMesh->SetVertex(first, x0, y0, 0.0f, color, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
  m_pMesh->SetVertex(first + 1, x1, y0, 0.0f, color, u, 0.0f, 0.0f, 0.0f, 0.0f, 0);
  m_pMesh->SetVertex(first + 2, x0, y1, 0.0f, color, 0.0f, v, 0.0f, 0.0f, 0.0f, 0);
  m_pMesh->SetVertex(first + 3, x1, y1, 0.0f, color, u, v, 0.0f, 0.0f, 0.0f, 0);
}

DialogFrameRect* CDialogFrame::Layout(DialogFrameRect* out, float width, float height, float border, uint32_t color,
                                      uint8_t tiling) {
  m_width = width;
  m_height = height;
  // Both sides are snapped separately, yet an odd width keeps its size: 5 gives left -3 and right
  // 2.
  const float left = Snap(-width / 2.0f);
  float top = Snap(-height / 2.0f);
  const float right = Snap(width / 2.0f);
  float bottom = Snap(height / 2.0f);
  const float k = Snap(border);
  if (m_pMesh == nullptr) {
    *out = {left, top, right, bottom};
    return out;
  }

  float u = 1.0f;
  float v = 1.0f;
  const C3DTexture* edge = m_pMesh->GetGroupTexture(kTilingPart, 0);
  // A missing or empty edge texture has no repeat length: the parts then stretch.
  if (tiling != 0 && edge != nullptr && edge->GetWidth() != 0 && edge->GetHeight() != 0) {
    // Repeats are whole numbers so that no tile is cut: an inner span of 100 over a texture 32
    // wide is 3.125, snapped to 3 slightly stretched tiles.
    u = Snap((right - k - (left + k)) / static_cast<float>(edge->GetWidth()));
    v = Snap((bottom - k - (top + k)) / static_cast<float>(edge->GetHeight()));
  }

  m_pMesh->Lock();
  // With height 20 and border 16, top + k is 6 and bottom - k is -6, so m is 6 and the rows move
  // to -16 and 16, meeting at 0. The middle quads are zeroed because the mesh keeps its vertices
  // from the previous layout. The caller gets the enlarged rectangle, while GetHeight still
  // answers 20.
  if (!(top + k < bottom - k)) {
    for (uint32_t part = 3; part <= 5; ++part) SetQuad(part, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, color);
    const float m = ((top + k) - (bottom - k)) / 2.0f;
    top -= m;
    bottom += m;
  } else {
    SetQuad(3, left, top + k, left + k, bottom - k, 1.0f, v, color);
    SetQuad(4, left + k, top + k, right - k, bottom - k, u, v, color);
    SetQuad(5, right - k, top + k, right, bottom - k, 1.0f, v, color);
  }
  SetQuad(0, left, top, left + k, top + k, 1.0f, 1.0f, color);
  SetQuad(1, left + k, top, right - k, top + k, u, 1.0f, color);
  SetQuad(2, right - k, top, right, top + k, 1.0f, 1.0f, color);
  SetQuad(6, left, bottom - k, left + k, bottom, 1.0f, 1.0f, color);
  SetQuad(7, left + k, bottom - k, right - k, bottom, u, 1.0f, color);
  SetQuad(8, right - k, bottom - k, right, bottom, 1.0f, 1.0f, color);
  m_pMesh->Unlock(1);
  *out = {left, top, right, bottom};
  return out;
}
