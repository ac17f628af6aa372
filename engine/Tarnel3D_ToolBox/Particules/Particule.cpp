/*
 * Holds what the sprite particles share: their start values, the alpha curve over their life and
 * the drawing. A derived kind calls InitSprite first, turns Progress into an alpha through
 * Envelope in its Step, and draws by calling PlaceSprite, adding its own rotation or scale, then
 * DrawSprite. The sprite object belongs to the owner and is used by its particles in turn, so each
 * draw sets it up afresh.
 */
#include "Particules/Particule.h"

#include "Particules/ParticulesBase.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/DefaultRoutines.h"
#include "TarnelUtils/UtilsRandom.h"

namespace {

float Cube(float value) { return value * value * value; }

}  // namespace

CParticule::CParticule(CWorldData* world, int32_t kind, CParticulesBase* owner)
    : m_pWorld(world), m_kind(kind), m_pOwner(owner) {}

TResult CParticule::OnMessage(const platform::WindowMessage* message) { return ReturnZeroArg(message); }

// The base particle is finished at its first step.
bool CParticule::Step(float seconds) {
  (void)seconds;
  return true;
}

void CParticule::SetPosition(const C3DVector3* position) {
  if (position != nullptr) m_position = *position;
}

float CParticule::Envelope(int32_t envelopeKind, float h, float current) {
  float alpha;
  switch (envelopeKind) {
    case 0:
      // The factor 27 brings the cube to about 1 at a third of the life. At h = 1 the falling part
      // gives 1 - 27 x 0.34³, about -0.06, which the clamp at the end turns into 0.
      alpha = h < 0.33f ? 27.0f * Cube(h) : h > 0.66f ? 1.0f - 27.0f * Cube(h - 0.66f) : 1.0f;
      break;
    case 1:
      alpha = h < 0.2f ? 125.0f * Cube(h) : h > 0.7f ? 1.0f - 37.037033f * Cube(h - 0.7f) : 1.0f;
      break;
    case 2:
      alpha = h < 0.1f ? 1000.0f * Cube(h) : h > 0.66f ? 1.0f - 27.0f * Cube(h - 0.66f) : 1.0f;
      break;
    case 3:
      return h < 0.5f ? 8.0f * Cube(h) : 1.0f - 8.0f * Cube(h - 0.5f);
    default:
      return current;
  }
  return alpha < 0.0f ? 0.0f : alpha;
}

void CParticule::InitSprite(const C3DVector3* position, int32_t textureIndex, int32_t quad, int32_t envelopeKind,
                            float life, uint32_t color, const C3DMatrix* parentMatrix) {
  SetPosition(position);
  m_textureIndex = textureIndex;
  m_quad = quad;
  m_envelopeKind = envelopeKind;
  m_life = life;
  m_lifeLeft = life;
  m_color = color;
  // Only the pointer is kept and it is read at each draw, so the matrix must outlive the particle.
  m_pParentMatrix = parentMatrix;
}

float CParticule::Progress() const { return m_life > 0.0f ? (m_life - m_lifeLeft) / m_life : 1.0f; }

float CParticule::RandomAngle() const {
  const uint32_t r = m_pWorld != nullptr ? NextRandom(&m_pWorld->random) : 0;
  return static_cast<float>(r) * 6.2831855f / 4294967296.0f;
}

C3DObject* CParticule::PlaceSprite() const {
  C3DObject* sprite = m_pOwner != nullptr ? m_pOwner->m_pSprite : nullptr;
  // m_quad starts at kParticuleQuads, so a particle that was never set up draws nothing.
  if (sprite == nullptr || m_quad < 0 || m_quad >= kParticuleQuads) return nullptr;
  sprite->SetGroupTexture(m_pOwner->GetTexture(m_textureIndex), static_cast<uint32_t>(m_quad), 0);
  if (m_pParentMatrix != nullptr) {
    sprite->SetMatrix(m_pParentMatrix);
    sprite->Move(m_position);
  } else {
    sprite->Identity();
    sprite->SetPosition(m_position);
  }
  return sprite;
}

void CParticule::DrawSprite(C3DObject* sprite, float alpha) const {
  sprite->SetColor(m_color);
  sprite->SetAlpha(ParticuleAlphaByte(alpha));
  sprite->RenderGroup(static_cast<uint32_t>(m_quad));
}

uint8_t ParticuleAlphaByte(float alpha) {
  const float scaled = alpha * 255.0f;
  // Written as a negation so that NaN also gives 0.
  if (!(scaled > 0.0f)) return 0;
  return scaled >= 255.0f ? 255 : static_cast<uint8_t>(scaled);
}
