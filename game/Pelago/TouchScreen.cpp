/*
 * Fades and draws two touch markers with a single shared quad. Create builds the quad and loads
 * its picture, ShowMarker sets a marker to full strength, Update lowers its alpha, and Render
 * moves the quad to each live marker in turn and draws it. Both loops pass over a marker whose
 * shown or alpha is 0. Update and Render each test for a missing quad, so ShowMarker may come
 * before Create.
 */
#include "Pelago/TouchScreen.h"

#include "ManagedWorld/ManagedWorld.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/QuadGroups.h"
#include "Tarnel3D/WorldModules.h"
#include "Textures/TextureLoaders.h"

namespace {

constexpr uint32_t kQuadKindFlags = 0x28010;
constexpr uint32_t kQuadRenderFlags = 0x20C09;
constexpr uint32_t kTextureFlags = 1;
constexpr uint32_t kTextureKey = 82;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr float kFadeSpeed = 0.075f;

}  // namespace

CTouchScreen::~CTouchScreen() { Release(); }

TResult CTouchScreen::Release() {
  C3DEngine* renderer = RendererOf(m_pWorld);
  if (m_pQuad != nullptr && renderer != nullptr) renderer->DeleteObject(m_pQuad);
  // Cleared in every case, so a second Release, such as the destructor's after an explicit one,
  // deletes nothing twice.
  m_pQuad = nullptr;
  return RESULT_OK;
}

TResult CTouchScreen::Create(float halfSize, uint32_t color, const char16_t* section, const char16_t* key) {
  C3DEngine* renderer = RendererOf(m_pWorld);
  if (renderer == nullptr) return RESULT_FAILED;
  // A repeated Create drops the earlier quad first; otherwise the assignment below would lose the
  // only pointer to it.
  Release();
  m_pQuad = renderer->CreateObject(kQuadKindFlags, kQuadRenderFlags);
  if (m_pQuad == nullptr || Failed(m_pQuad->Create(1, kQuadVertexCount, kQuadVertexCount))) return RESULT_FAILED;
  const float h = halfSize;
  m_pQuad->Lock();
  // The picture lies turned a quarter: u runs down the quad, v across it.
  m_pQuad->SetVertex(0, -h, -h, 0.0f, kWhite, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
  m_pQuad->SetVertex(1, h, -h, 0.0f, kWhite, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0);
  m_pQuad->SetVertex(2, -h, h, 0.0f, kWhite, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
  m_pQuad->SetVertex(3, h, h, 0.0f, kWhite, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0);
  SetQuadGroup(m_pQuad, 0);
  m_pQuad->Unlock(1);
  const CManagedWorld* managed = dynamic_cast<const CManagedWorld*>(m_pWorld->world);
  // Only the low four bits choose the source kind; a world that is not a CManagedWorld uses kind
  // 0.
  const uint8_t kind = managed != nullptr ? static_cast<uint8_t>(managed->m_sourceSelector & 0xF) : 0;
  if (Failed(AutoLoad3DObjectTextureFromParam(kind, m_pQuad, kTextureFlags, kTextureKey, 0, section, key,
                                              u"touch.png", m_pWorld->gameParameters, m_pWorld))) {
    return RESULT_FAILED;
  }
  m_pQuad->SetColor(color);
  return RESULT_OK;
}

void CTouchScreen::ShowMarker(float x, float y, uint32_t which) {
  // Only the low byte counts: 2 picks marker 1, while 0x100 picks marker 0.
  TouchMarker& marker = m_Markers[(which & 0xFF) != 0 ? 1 : 0];
  marker.point[0] = x;
  marker.point[1] = y;
  marker.point[2] = 0.0f;
  marker.alpha = 1.0f;
  marker.shown = 1;
}

void CTouchScreen::Update() {
  for (TouchMarker& marker : m_Markers) {
    if (marker.shown == 0 || marker.alpha == 0.0f) continue;
    // With timeFactor 1 a marker lasts 14 updates: after 13 the alpha is about 0.025, and the next
    // step takes it below 0.
    marker.alpha = static_cast<float>(marker.alpha - m_pWorld->timeFactor * kFadeSpeed);
    // Clamping before the conversion below keeps the byte within 0 to 255; a negative alpha would
    // wrap to a nearly opaque one.
    if (marker.alpha < 0.0f) {
      marker.alpha = 0.0f;
      marker.shown = 0;
    }
    // One quad shows both markers: the alpha set last holds for both.
    if (m_pQuad != nullptr) m_pQuad->SetAlpha(static_cast<uint8_t>(static_cast<int32_t>(marker.alpha * 255.0f)));
  }
}

void CTouchScreen::Render() {
  if (m_pQuad == nullptr) return;
  for (const TouchMarker& marker : m_Markers) {
    if (marker.shown == 0 || marker.alpha == 0.0f) continue;
    m_pQuad->SetPosition({marker.point[0], marker.point[1], marker.point[2]});
    m_pQuad->Render();
  }
}
