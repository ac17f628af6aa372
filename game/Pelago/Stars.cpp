/*
 * Builds and frees the two meshes a star is drawn with and plays the star sound. Load takes the
 * width from the parameters, derives the half width and the radius from it, then fills a textured
 * quad and an untextured outline of the same size. ReadRaw sets the sound index independently of
 * Load, and PlaySound uses it. Release leaves both mesh pointers ready for another Load.
 */
#include "Pelago/Stars.h"

#include <cmath>
#include <numbers>

#include "ManagedWorld/ManagedWorld.h"
#include "Menus/DialogFrame.h"
#include "Pelago/ComponentMeshes.h"
#include "Pelago/ListSound.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/QuadGroups.h"
#include "Tarnel3D/WorldModules.h"
#include "Textures/TextureLoaders.h"
#include "TarnelUtils/UtilsParametersBase.h"

namespace {

// Untextured, in the constant colour alone, its triangles drawn as lines: as the layered screens'
// collision meshes show.
constexpr uint32_t kOutlineRenderFlags =
    kRenderConstantColor | kRenderWireframe | kRenderStates | kRenderMaterial | kRenderAlphaBlend | kRenderLights;

}  // namespace

CStars::~CStars() { Release(); }

TResult CStars::ReadRaw(CUtilsStream* stream) { return ReadSoundIndex(stream, &m_Sound); }

TResult CStars::Load() {
  // Load may be called again: the meshes of an earlier call go first, or they would leak.
  Release();
  const auto* managed = dynamic_cast<const CManagedWorld*>(m_pWorld->world);
  // The managed world's external store wins; without one the game parameters give the width.
  CUtilsParametersBase* external = managed != nullptr && managed->m_pExternalParameters != nullptr
                                       ? managed->m_pExternalParameters
                                       : m_pWorld->gameParameters;
  // With the default width 32 the half width is 16 and the radius about 22.6.
  m_HalfWidth = external->GetFloat(u"HINT", u"STARS_WIDTH", 32.0f) * 0.5f;
  m_Radius = std::numbers::sqrt2_v<float> * m_HalfWidth;
  C3DEngine* renderer = RendererOf(m_pWorld);
  if (renderer == nullptr) return RESULT_FAILED;
  m_pQuad = renderer->CreateObject(kMenuQuadKindFlags, kMenuQuadRenderFlags);
  // A failure from here on leaves the meshes made so far in their members, where Release finds
  // them.
  if (m_pQuad == nullptr || Failed(m_pQuad->Create(1, kQuadVertexCount, kQuadVertexCount))) return RESULT_FAILED;
  m_pQuad->Lock();
  SetCentredQuad(m_pQuad, 0, m_HalfWidth, m_HalfWidth, {0.0f, 0.5f, 0.5f, 1.0f}, 0xFFFFFFFF);
  if (Failed(m_pQuad->Unlock(1))) return RESULT_FAILED;
  m_pOutline = renderer->CreateObject(kMenuQuadKindFlags, kOutlineRenderFlags);
  if (m_pOutline == nullptr || Failed(m_pOutline->Create(1, kQuadVertexCount, kQuadVertexCount))) {
    return RESULT_FAILED;
  }
  m_pOutline->Lock();
  SetCentredQuad(m_pOutline, 0, m_HalfWidth, m_HalfWidth, {0.0f, 0.0f, 0.0f, 0.0f}, 0xFFFFFFFF);
  if (Failed(m_pOutline->Unlock(1))) return RESULT_FAILED;
  return AutoLoad3DObjectTextureFromParam(TextureKindOf(m_pWorld), m_pQuad, kComponentTextureFlags,
                                          kComponentTextureKey, 0, u"STARS", u"STARS_TEXTURE_FILE_NAME",
                                          u"stars.png", m_pWorld->gameParameters, m_pWorld);
}

TResult CStars::Release() {
  DeleteMesh(m_pWorld, &m_pQuad);
  DeleteMesh(m_pWorld, &m_pOutline);
  return RESULT_OK;
}

void CStars::PlaySound() { PlayListSound(m_pWorld, m_Sound); }
