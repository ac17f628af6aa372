/*
 * Draws the dark as two meshes that share one matrix: a mask with a hole, then a black quad whose
 * alpha is one minus the fade. Load must build both before anything shows. Pointer events only
 * store the light's place, state and shown time and pan the camera; the next Update moves the
 * meshes, steps the fade, runs the countdown and sets the alpha. Render then draws what Update
 * left.
 */
#include "Pelago/Flashlight.h"

#include <cmath>

#include "Menus/DialogFrame.h"
#include "Particules/Particule.h"
#include "Pelago/ComponentMeshes.h"
#include "Pelago/GameData.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/QuadGroups.h"
#include "Tarnel3D/WorldModules.h"
#include "Textures/TextureLoaders.h"
#include "TarnelUtils/UtilsParametersBase.h"

namespace {

constexpr const char16_t* kSection = u"FLASHLIGHT";
// The mask keeps its vertices' colours: a black ring and a white hole.
constexpr uint32_t kMaskKindFlags = 0x8010;
constexpr uint32_t kMaskRenderFlags = 0xC29;
constexpr uint32_t kRingVertices = 10;
// 10 ring vertices and 4 for the hole: 14, with as many indices.
constexpr uint32_t kMaskVertices = kRingVertices + kQuadVertexCount;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr float kFramesPerSecond = 30.0f;
// Fade per unit of timeFactor: opening takes about 10 units, going dark about 100.
constexpr float kLightUpSpeed = 0.1f;
constexpr float kGoDarkSpeed = 0.01f;
// How far the ring reaches, in background sizes from the hole, and the overlay's margin.
constexpr float kRingReach = 1.25f;
constexpr float kOverlayMargin = 1.1f;

}  // namespace

// Release uses the world record, so the record must outlive the flashlight.
CFlashlight::~CFlashlight() { Release(); }

// Null when the record's world is of another kind, so each caller tests the result.
CPelagoWorld* CFlashlight::World() const { return dynamic_cast<CPelagoWorld*>(m_pWorld->world); }

TResult CFlashlight::Load() {
  Release();
  CUtilsParametersBase* store = m_pWorld->gameParameters;
  const float width = static_cast<float>(store->GetInt(kSection, u"FLASHLIGHT_SIZE_WIDTH", 128));
  const float height = static_cast<float>(store->GetInt(kSection, u"FLASHLIGHT_SIZE_HEIGHT", 128));
  // A quarter of the longer side: 128 by 128 gives 32, half the distance from the hole's centre to
  // its edge. OnMouseDown compares presses with it.
  m_Radius = (width > height ? width : height) * 0.25f;
  // The default of 3 seconds gives a decay of 1/90, so a shown time of 1 drains in about 90 units
  // of timeFactor.
  const float seconds = store->GetFloat(kSection, u"FLASHLIGHT_SECONDS_SHOWED", 3.0f);
  // No time to show (or none that is a number) puts the light out at once.
  m_Decay = seconds > 0.0f ? 1.0f / (seconds * kFramesPerSecond) : 1.0f;
  // The mask goes first because it checks the renderer, which MakeOverlay uses without a test.
  // After a failure, a mesh already made stays until Release.
  if (Failed(MakeMask(width, height)) || Failed(MakeOverlay(width, height))) return RESULT_FAILED;
  const float* background = GetGameData(m_pWorld)->BackgroundSize;
  m_Light = {background[2] * 0.5f, background[3] * 0.5f, 0.0f};
  return RESULT_OK;
}

TResult CFlashlight::MakeMask(float width, float height) {
  C3DEngine* renderer = RendererOf(m_pWorld);
  if (renderer == nullptr) return RESULT_FAILED;
  m_pMask = renderer->CreateObject(kMaskKindFlags, kMaskRenderFlags);
  if (m_pMask == nullptr || Failed(m_pMask->Create(2, kMaskVertices, kMaskVertices))) return RESULT_FAILED;
  const float w = width * 0.5f;
  const float h = height * 0.5f;
  const float* background = GetGameData(m_pWorld)->BackgroundSize;
  // The ring is measured from the hole's centre, so it must be longer than the background: for a
  // width of 1000 it reaches 1250 each way, and a hole at one edge still leaves the other edge
  // dark.
  const float outerW = kRingReach * background[2];
  const float outerH = kRingReach * background[3];
  // Each hole corner with its outer corner, round the hole and back to the first pair.
  const float ring[kRingVertices][2] = {{-w, -h}, {-outerW, -outerH}, {w, -h},  {outerW, -outerH}, {w, h},
                                        {outerW, outerH}, {-w, h},    {-outerW, outerH}, {-w, -h}, {-outerW, -outerH}};
  m_pMask->Lock();
  for (uint32_t i = 0; i < kRingVertices; ++i) {
    m_pMask->SetVertex(i, ring[i][0], ring[i][1], 0.0f, kBlack, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
  }
  const float hole[kQuadVertexCount][4] = {{-w, -h, 0.0f, 0.0f}, {w, -h, 1.0f, 0.0f}, {-w, h, 0.0f, 1.0f},
                                           {w, h, 1.0f, 1.0f}};
  for (uint32_t i = 0; i < kQuadVertexCount; ++i) {
    m_pMask->SetVertex(kRingVertices + i, hole[i][0], hole[i][1], 0.0f, kWhite, hole[i][2], hole[i][3], 0.0f, 0.0f,
                       0.0f, 0);
  }
  // Ten strip vertices make 8 triangles, two for each side of the hole; the repeated first pair
  // closes the ring.
  m_pMask->SetGroup(0, 0, kRingVertices, 0, kRingVertices, kRingVertices - 2, kPrimitiveTriangleStrip, kCullNone, -1);
  m_pMask->SetGroup(1, kRingVertices, kQuadVertexCount, kRingVertices, kQuadVertexCount, 2, kPrimitiveTriangleStrip,
                    kCullNone, -1);
  // Indices count from each group's first vertex.
  m_pMask->SetIndicesRange(0, kRingVertices);
  m_pMask->SetIndicesRange(kRingVertices, kQuadVertexCount);
  if (Failed(m_pMask->Unlock(1))) return RESULT_FAILED;
  return AutoLoad3DObjectOneTextureFromParam(TextureKindOf(m_pWorld), m_pMask, 0, kComponentTextureKey, 1, 0,
                                             kSection, u"FLASHLIGHT_TEXTURE_FILE_NAME", u"flashlight.png",
                                             m_pWorld->gameParameters, m_pWorld);
}

TResult CFlashlight::MakeOverlay(float width, float height) {
  m_pOverlay = RendererOf(m_pWorld)->CreateObject(kMenuQuadKindFlags, kMenuQuadRenderFlags);
  if (m_pOverlay == nullptr || Failed(m_pOverlay->Create(1, kQuadVertexCount, kQuadVertexCount))) {
    return RESULT_FAILED;
  }
  m_pOverlay->Lock();
  // The margin laps the overlay over the ring so that no lit rim shows: a 128 wide hole ends 64
  // from the centre, the overlay 70.4.
  SetCentredQuad(m_pOverlay, 0, kOverlayMargin * width * 0.5f, kOverlayMargin * height * 0.5f,
                 {0.0f, 0.0f, 1.0f, 1.0f}, kBlack);
  if (Failed(m_pOverlay->Unlock(1))) return RESULT_FAILED;
  // Opaque, so the hole stays closed until an Update computes the alpha.
  m_pOverlay->SetColor(kBlack);
  return RESULT_OK;
}

// Also runs before the first load, with both pointers null. The light's state and place are kept.
TResult CFlashlight::Release() {
  DeleteMesh(m_pWorld, &m_pMask);
  DeleteMesh(m_pWorld, &m_pOverlay);
  return RESULT_OK;
}

// Leaves the meshes alone: the next Update moves them and, from a fade of 0, closes the hole.
void CFlashlight::Reset() {
  const float* background = GetGameData(m_pWorld)->BackgroundSize;
  m_State = kLightOff;
  m_Light = {background[2] * 0.5f, background[3] * 0.5f, 0.0f};
  m_Fade = 0.0f;
  m_ShownTime = 0.0f;
}

// Changes a copy, so the scene's matrix stays as the camera wrote it. The camera rewrites it every
// frame, so even a still light must be placed again.
void CFlashlight::PlaceAt(const C3DVector3& point) {
  if (m_pMask == nullptr || m_pOverlay == nullptr) return;
  C3DMatrix matrix = GetGameData(m_pWorld)->SceneMatrix;
  matrix.m[12] = point.x;
  matrix.m[13] = point.y;
  matrix.m[14] = point.z;
  m_pMask->SetMatrix(&matrix);
  m_pOverlay->SetMatrix(&matrix);
}

void CFlashlight::Update() {
  PlaceAt(m_Light);
  const float dt = static_cast<float>(m_pWorld->timeFactor);
  switch (m_State) {
    case kLightFadingIn:
      m_Fade += dt * kLightUpSpeed;
      if (m_Fade > 1.0f) m_State = kLightOn;
      break;
    case kLightOn:
      m_Fade = 1.0f;
      break;
    case kLightFadingOut:
      m_Fade -= dt * kGoDarkSpeed;
      if (m_Fade < 0.0f) m_State = kLightOff;
      break;
    default:
      m_Fade = 0.0f;
      break;
  }
  const CPelagoWorld* world = World();
  const bool held = world != nullptr && world->m_Pressed != 0;
  // A held button freezes the countdown; without a game world the button counts as up.
  if (!held && m_ShownTime != 0.0f) {
    m_ShownTime -= dt * m_Decay;
    if (!(m_ShownTime >= 0.0f)) {
      m_ShownTime = 0.0f;
      // A light that is still opening goes dark from the fade it has reached, say 0.4, without
      // jumping to full brightness first.
      if (m_State == kLightOn) {
        m_State = kLightFadingOut;
        m_Fade = 1.0f;
      } else if (m_State == kLightFadingIn) {
        m_State = kLightFadingOut;
      }
    }
  }
  // The fade overshoots 0 or 1 by a step before the state changes: the alpha must not follow it.
  const float fade = !(m_Fade > 0.0f) ? 0.0f : m_Fade > 1.0f ? 1.0f : m_Fade;
  m_OverlayAlpha = ParticuleAlphaByte(1.0f - fade);
  // The alpha goes in the top byte and the colour bytes stay 0, so the overlay is black at any
  // fade: 255 gives 0xFF000000.
  if (m_pOverlay != nullptr) m_pOverlay->SetColor(static_cast<uint32_t>(m_OverlayAlpha) << 24);
}

void CFlashlight::Render() {
  if (m_pMask == nullptr || m_pOverlay == nullptr) return;
  // The overlay must come second, since it darkens the picture already drawn in the hole.
  m_pMask->Render();
  m_pOverlay->Render();
}

// Leaves the light's own state and place alone, but the meshes keep this point and the clear
// overlay until the next Update.
void CFlashlight::RenderAt(const C3DVector3& point) {
  if (m_pMask == nullptr || m_pOverlay == nullptr) return;
  PlaceAt(point);
  m_pOverlay->SetColor(0);
  m_pMask->Render();
  m_pOverlay->Render();
}

// The sizes are written even when the answer is false. With a side of 100, a bar of 80 and a
// height of 768, x = 99 or y = 689 is refused, while (100, 688) is inside.
bool CFlashlight::InLightArea(float x, float y, float* side, float* bar) const {
  *side = 0.0f;
  *bar = 0.0f;
  if (const CPelagoWorld* world = World()) world->FreeAreaInsets(false, false, side, bar);
  return !(x < *side || y > static_cast<float>(m_pWorld->virtualHeight) - *bar);
}

// Expects a point InLightArea has accepted, so x - side is not negative. With a width of 1024 and
// a side of 124, x = 574 gives 450 / 900 = 0.5; y needs no offset because the bar is at the
// bottom.
void CFlashlight::FollowWithCamera(float x, float y, float side, float bar) {
  CPelagoWorld* world = World();
  CScreenLayeredLevelBase* level = world != nullptr ? world->Level(world->m_CurrentLevel) : nullptr;
  if (level == nullptr || !level->CanPanCamera()) return;
  const float width = static_cast<float>(m_pWorld->virtualWidth) - side;
  const float height = static_cast<float>(m_pWorld->virtualHeight) - bar;
  // No area left beside the toolbar gives no fraction to follow.
  if (!(width > 0.0f && height > 0.0f)) return;
  world->SetCameraFraction((x - side) / width, y / height);
}

TResult CFlashlight::OnMouseDown(float x, float y) {
  float side, bar;
  if (!InLightArea(x, y, &side, &bar)) return RESULT_FAILED;
  m_ShownTime = 1.0f;
  // Measured from the old place, so this must come before m_Light is overwritten below.
  const float dx = x - m_Light.x;
  const float dy = y - m_Light.y;
  // With a radius of 32, a press 40 away from a lit light reopens it from black, and one 20 away
  // just slides it. A light going dark turns back from its current fade, and one already opening
  // carries on.
  if (m_State == kLightOn && std::sqrt(dx * dx + dy * dy) > m_Radius) {
    m_State = kLightFadingIn;
    m_Fade = 0.0f;
  } else if (m_State == kLightFadingOut) {
    m_State = kLightFadingIn;
  } else if (m_State == kLightOff) {
    m_State = kLightFadingIn;
    m_Fade = 0.0f;
  }
  m_Light = {x, y, 0.0f};
  FollowWithCamera(x, y, side, bar);
  return RESULT_FAILED;
}

// Renews the countdown and moves the light in every state but never lights it: an unlit one stays
// dark until a press.
TResult CFlashlight::OnMouseMove(float x, float y, const C3DVector3* delta) {
  (void)delta;
  float side, bar;
  if (!InLightArea(x, y, &side, &bar)) return RESULT_FAILED;
  m_ShownTime = 1.0f;
  m_Light = {x, y, 0.0f};
  FollowWithCamera(x, y, side, bar);
  return RESULT_FAILED;
}

// Nothing to do here: Update reads the button from the world's m_Pressed.
TResult CFlashlight::OnMouseUp(float x, float y) {
  (void)x;
  (void)y;
  return RESULT_FAILED;
}
