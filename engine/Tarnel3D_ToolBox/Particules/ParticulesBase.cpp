/*
 * Owns the live particles and the sprite object and textures they draw with, and drives them once
 * a frame. An Add method checks the kind mask, builds a particle and passes it with its Init
 * result to Admit, which either lists it or disposes of it. Update steps the particles and drops
 * the finished ones, while the render methods only walk the list. SetKindMask has to come before
 * Create, because LoadTextures reads the mask to decide what to load. These walks use the list's
 * own cursor, so neither a particle nor the text callback may walk or change the list during one.
 */
#include "Particules/ParticulesBase.h"

#include <initializer_list>

#include "ManagedWorld/ManagedWorld.h"
#include "Particules/ParticuleGrow.h"
#include "Particules/ParticuleLoop.h"
#include "Particules/ParticuleSpark.h"
#include "Particules/ParticuleSpin.h"
#include "Particules/ParticuleText.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DWorld.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/DefaultRoutines.h"
#include "Tarnel3D/QuadGroups.h"
#include "Tarnel3D/WorldModules.h"
#include "Textures/TextureLoaders.h"

namespace {

constexpr uint32_t kSpriteKindFlags = 0x28010;
constexpr uint32_t kSpriteRenderFlags = 0x20C29;
constexpr uint32_t kTextureCacheFlags = 1;
constexpr uint32_t kTextureKeyPlain = 82;
constexpr uint32_t kTextureKeyBit = 210;
const char16_t kSection[] = u"PARTICULES";

// The list stores plain integers, so particles go in through ValueOf and come out through here.
// The walks take 0 as the end of the list, a value no listed particle has.
CParticule* ParticuleOf(uintptr_t value) { return reinterpret_cast<CParticule*>(value); }

uintptr_t ValueOf(CParticule* particle) { return reinterpret_cast<uintptr_t>(particle); }

// The texture rectangle of a quad kind, corners in the vertex order (-,-), (+,-), (-,+), (+,+).
bool QuadUV(int32_t kind, float* u0, float* v0, float* u1, float* v1) {
  static constexpr float kRects[5][4] = {
      {0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.5f, 0.5f}, {0.5f, 0.0f, 1.0f, 0.5f},
      {0.0f, 0.5f, 0.5f, 1.0f}, {0.5f, 0.5f, 1.0f, 1.0f}};
  // An unknown kind leaves the four outputs unwritten, so a caller may read them only after true.
  if (kind < 0 || kind > 4) return false;
  *u0 = kRects[kind][0];
  *v0 = kRects[kind][1];
  *u1 = kRects[kind][2];
  *v1 = kRects[kind][3];
  return true;
}

}  // namespace

CParticulesBase::CParticulesBase(CWorldData* world) : m_pWorld(world) {}

CParticulesBase::~CParticulesBase() { ClearAll(); }

TResult CParticulesBase::Release() {
  ClearAll();
  C3DEngine* renderer = RendererOf(m_pWorld);
  if (renderer != nullptr && m_pSprite != nullptr) renderer->DeleteObject(m_pSprite);
  // Cleared even without a renderer, so a second Release finds nothing to delete and GetTexture
  // answers null afterwards.
  m_pSprite = nullptr;
  DeleteTextures();
  return RESULT_OK;
}

TResult CParticulesBase::OnMessage(const platform::WindowMessage* message) { return ReturnZeroArg(message); }

TResult CParticulesBase::Reserved(uintptr_t argument) { return ReturnZeroArg(argument); }

float CParticulesBase::FrameSeconds() const {
  // A time factor of 1 is 1/30 s and 2 is 1/15 s. Without a world the step is 0, so nothing ages.
  return m_pWorld != nullptr ? static_cast<float>(m_pWorld->timeFactor * 0.033333335f) : 0.0f;
}

void CParticulesBase::Update() {
  const float seconds = FrameSeconds();
  for (uintptr_t value = m_particles.GetHead(); value != 0;) {
    CParticule* particle = ParticuleOf(value);
    if (particle->Step(seconds)) {
      // RemoveCurrent already answers the following value, so calling GetNext as well would skip a
      // particle. The entry leaves the list before the particle is deleted, so the list never
      // holds a dangling pointer.
      value = m_particles.RemoveCurrent();
      Dispose(particle);
    } else {
      value = m_particles.GetNext();
    }
  }
}

void CParticulesBase::Render() {
  for (uintptr_t value = m_particles.GetHead(); value != 0; value = m_particles.GetNext()) ParticuleOf(value)->Render();
}

void CParticulesBase::RenderKinds(uint32_t mask) {
  for (uintptr_t value = m_particles.GetHead(); value != 0; value = m_particles.GetNext()) {
    CParticule* particle = ParticuleOf(value);
    // One shared bit is enough here, unlike ClearByMask, which wants the whole kind inside the
    // mask. Sparks are constructed with the same kind constant as spins.
    if ((static_cast<uint32_t>(particle->GetKind()) & mask) != 0) particle->Render();
  }
}

TResult CParticulesBase::Create(const ParticuleQuad* quads, uint32_t keyBits) {
  // quads must point to kParticuleQuads entries, because MakeSprite reads them all. The textures
  // are not touched when the sprite fails.
  if (quads == nullptr || Failed(MakeSprite(quads))) return RESULT_FAILED;
  return LoadTextures(keyBits);
}

TResult CParticulesBase::MakeSprite(const ParticuleQuad* quads) {
  C3DEngine* renderer = RendererOf(m_pWorld);
  if (renderer == nullptr) return RESULT_FAILED;
  // Drops the sprite of an earlier Create, so calling it again does not leak one. If a later step
  // fails, the new object stays in m_pSprite until Release or the next MakeSprite deletes it.
  if (m_pSprite != nullptr) renderer->DeleteObject(m_pSprite);
  m_pSprite = renderer->CreateObject(kSpriteKindFlags, kSpriteRenderFlags);
  if (m_pSprite == nullptr) return RESULT_FAILED;
  constexpr uint32_t kQuads = kParticuleQuads;
  if (Failed(m_pSprite->Create(kQuads, 4 * kQuads, 4 * kQuads))) return RESULT_FAILED;
  m_pSprite->Lock();
  for (uint32_t i = 0; i < kQuads; ++i) {
    // Half the edge, so the quad is centred on the origin and a Z rotation turns it about its
    // middle: size 10 spans -5 to 5.
    const float s = quads[i].size / 2.0f;
    float u0, v0, u1, v1;
    // Quad i owns vertices 4i to 4i + 3, so quad 3 uses 12 to 15. An unknown kind skips all four
    // SetVertex calls, though its group is still set below.
    if (QuadUV(quads[i].uvKind, &u0, &v0, &u1, &v1)) {
      m_pSprite->SetVertex(4 * i, -s, -s, 0.0f, 0xFFFFFFFF, u0, v0, 0.0f, 0.0f, 0.0f, 0);
      m_pSprite->SetVertex(4 * i + 1, s, -s, 0.0f, 0xFFFFFFFF, u1, v0, 0.0f, 0.0f, 0.0f, 0);
      m_pSprite->SetVertex(4 * i + 2, -s, s, 0.0f, 0xFFFFFFFF, u0, v1, 0.0f, 0.0f, 0.0f, 0);
      m_pSprite->SetVertex(4 * i + 3, s, s, 0.0f, 0xFFFFFFFF, u1, v1, 0.0f, 0.0f, 0.0f, 0);
    }
    SetQuadGroup(m_pSprite, i);
  }
  return Failed(m_pSprite->Unlock(1)) ? RESULT_FAILED : RESULT_OK;
}

TResult CParticulesBase::LoadTextures(uint32_t keyBits) {
  // Frees the textures of an earlier load first, since the slots below are overwritten. It also
  // leaves a slot null when its kind is masked out.
  DeleteTextures();
  // The source kind is the low four bits of the managed world's selector. A world of another
  // class, or none, gives kind 0.
  CManagedWorld* managed = m_pWorld != nullptr ? dynamic_cast<CManagedWorld*>(m_pWorld->world) : nullptr;
  const uint8_t kind = managed != nullptr ? static_cast<uint8_t>(managed->m_sourceSelector & 0xF) : 0;
  CUtilsParametersBase* store = m_pWorld != nullptr ? m_pWorld->gameParameters : nullptr;
  struct Wanted {
    uint32_t maskBits;
    uint32_t keyBit;
    const char16_t* key;
    const char16_t* defaultName;
    C3DTexture** slot;
  };
  // Spins and sparks share the star texture, so either mask bit loads it. Texts have no row, and a
  // mask of texts alone loads nothing and still succeeds.
  const Wanted wanted[] = {
      {kParticuleMaskGrow, kParticuleKeyFirework, u"FIREMORK_TEXTURE_FILE_NAME", u"firework.png", &m_pFirework},
      {kParticuleMaskSpin | kParticuleMaskSpark, kParticuleKeyStar, u"STAR_TEXTURE_FILE_NAME", u"star.png", &m_pStar},
      {kParticuleMaskLoop, kParticuleKeyPulse, u"PULSE_TEXTURE_FILE_NAME", u"pulse.png", &m_pPulse}};
  for (const Wanted& texture : wanted) {
    if ((m_kindMask & texture.maskBits) == 0) continue;
    const uint32_t cacheKey = (keyBits & texture.keyBit) != 0 ? kTextureKeyBit : kTextureKeyPlain;
    *texture.slot = AutoLoadTextureFromParamEx(kind, kTextureCacheFlags, cacheKey, kSection, texture.key,
                                               texture.defaultName, store, m_pWorld);
    // Textures loaded by earlier rows stay in their slots and are deleted by Release or the next
    // load.
    if (*texture.slot == nullptr) return RESULT_FAILED;
  }
  return RESULT_OK;
}

void CParticulesBase::DeleteTextures() {
  C3DEngine* renderer = RendererOf(m_pWorld);
  // Takes the addresses of the members, so that each slot itself is cleared and not a copy of its
  // pointer.
  for (C3DTexture** slot : {&m_pFirework, &m_pStar, &m_pPulse}) {
    if (renderer != nullptr && *slot != nullptr) renderer->DeleteTexture(*slot, 1);
    *slot = nullptr;
  }
}

C3DTexture* CParticulesBase::GetTexture(int32_t index) const {
  switch (index) {
    case 0:
      return m_pFirework;
    case 1:
      return m_pStar;
    case 2:
      return m_pPulse;
    default:
      return nullptr;
  }
}

void CParticulesBase::Dispose(CParticule* particle) {
  // Release runs while the particle is still whole, so its override can give up what it owns, such
  // as a text copy. The pointer is dead afterwards, for callers that kept it too.
  particle->Release();
  delete particle;
}

CParticule* CParticulesBase::Admit(CParticule* particle, TResult initResult) {
  if (particle == nullptr) return nullptr;
  // The order matters: a particle whose Init failed is never stepped, and one that is finished is
  // never listed. The first step also computes the drawn state, so Render never meets an unstepped
  // particle. A text with life 0.01 at 1/30 s per frame ends here and the caller gets null.
  if (Failed(initResult) || particle->Step(FrameSeconds()) || Failed(m_particles.AddTail(ValueOf(particle)))) {
    Dispose(particle);
    return nullptr;
  }
  return particle;
}

CParticule* CParticulesBase::AddGrow(const C3DVector3* position, int32_t textureIndex, int32_t quad,
                                     int32_t envelopeKind, float life, uint32_t color, const C3DMatrix* parentMatrix) {
  if ((m_kindMask & kParticuleMaskGrow) == 0) return nullptr;
  CParticuleGrow* particle = new CParticuleGrow(m_pWorld, this);
  if (particle == nullptr) return nullptr;
  // Init runs while the arguments are evaluated, so Admit receives its result and does the
  // clean-up for any failure. The other Add methods follow the same pattern.
  return Admit(particle, particle->Init(position, textureIndex, quad, envelopeKind, life, color, parentMatrix));
}

CParticule* CParticulesBase::AddSpin(const C3DVector3* position, int32_t textureIndex, int32_t quad,
                                     int32_t envelopeKind, float life, uint32_t color, const C3DMatrix* parentMatrix) {
  if ((m_kindMask & kParticuleMaskSpin) == 0) return nullptr;
  CParticuleSpin* particle = new CParticuleSpin(m_pWorld, this);
  if (particle == nullptr) return nullptr;
  return Admit(particle, particle->Init(position, textureIndex, quad, envelopeKind, life, color, parentMatrix));
}

CParticule* CParticulesBase::AddLoop(const C3DVector3* position, int32_t textureIndex, int32_t quad,
                                     int32_t envelopeKind, float period, uint8_t randomPhase, uint32_t color,
                                     const C3DMatrix* parentMatrix) {
  if ((m_kindMask & kParticuleMaskLoop) == 0) return nullptr;
  CParticuleLoop* particle = new CParticuleLoop(m_pWorld, this);
  if (particle == nullptr) return nullptr;
  return Admit(particle,
               particle->Init(position, textureIndex, quad, envelopeKind, period, randomPhase, color, parentMatrix));
}

CParticule* CParticulesBase::AddSpark(const C3DVector3* position, int32_t textureIndex, int32_t quad,
                                      int32_t envelopeKind, const C3DVector3* velocity, float gravity, float life,
                                      uint32_t color, const C3DMatrix* parentMatrix) {
  if ((m_kindMask & kParticuleMaskSpark) == 0) return nullptr;
  CParticuleSpark* particle = new CParticuleSpark(m_pWorld, this);
  if (particle == nullptr) return nullptr;
  return Admit(particle, particle->Init(position, textureIndex, quad, envelopeKind, velocity, gravity, life, color,
                                        parentMatrix));
}

CParticule* CParticulesBase::AddText(const C3DVector3* position, const char16_t* text, uint8_t copy, float width,
                                     float height, uint16_t format, float life, uint32_t color) {
  if ((m_kindMask & kParticuleMaskText) == 0) return nullptr;
  CParticuleText* particle = new CParticuleText(m_pWorld, this);
  if (particle == nullptr) return nullptr;
  // A text that cannot be duplicated fails Init, and the caller sees only null. With copy 0 the
  // caller's buffer has to outlive the particle, because just the pointer is kept.
  return Admit(particle, particle->Init(position, text, copy, width, height, format, life, color));
}

void CParticulesBase::SetParticlePosition(CParticule* particle, const C3DVector3* position) {
  if (particle != nullptr) particle->SetPosition(position);
}

void CParticulesBase::ClearAll() {
  for (uintptr_t value = m_particles.GetHead(); value != 0;) {
    CParticule* particle = ParticuleOf(value);
    // Unlinks before disposing and moves on to the next entry in the same call.
    value = m_particles.RemoveCurrent();
    Dispose(particle);
  }
}

void CParticulesBase::ClearByMask(uint32_t mask) {
  for (uintptr_t value = m_particles.GetHead(); value != 0;) {
    CParticule* particle = ParticuleOf(value);
    const uint32_t kind = static_cast<uint32_t>(particle->GetKind());
    // Every bit of the kind must be in the mask: a kind of 3 survives a mask of 1, although
    // RenderKinds would draw it with that mask.
    if ((mask & kind) == kind) {
      value = m_particles.RemoveCurrent();
      Dispose(particle);
    } else {
      value = m_particles.GetNext();
    }
  }
}

TResult CParticulesBase::RemoveParticle(CParticule* particle) {
  if (particle == nullptr) return RESULT_FAILED;
  const TResult result = m_particles.Remove(ValueOf(particle));
  // Disposes only of what the list really held. An unlisted pointer is compared by value and never
  // dereferenced here.
  if (Succeeded(result)) Dispose(particle);
  return result;
}
