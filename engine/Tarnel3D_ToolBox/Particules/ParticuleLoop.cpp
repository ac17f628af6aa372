/*
 * Step runs the remaining life down and refills it, and Render draws the alpha that results.
 */
#include "Particules/ParticuleLoop.h"

#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsRandom.h"

TResult CParticuleLoop::Init(const C3DVector3* position, int32_t textureIndex, int32_t quad, int32_t envelopeKind,
                             float period, uint8_t randomPhase, uint32_t color, const C3DMatrix* parentMatrix) {
  InitSprite(position, textureIndex, quad, envelopeKind, period, color, parentMatrix);
  // Overrides the full life InitSprite has just set, so it must follow it. From 0, the first step
  // with time in it starts a full period.
  m_lifeLeft = 0.0f;
  if (randomPhase != 0 && m_pWorld != nullptr) {
    m_lifeLeft = static_cast<float>(NextRandom(&m_pWorld->random)) * period / 4294967296.0f;
  }
  return RESULT_OK;
}

bool CParticuleLoop::Step(float seconds) {
  m_lifeLeft -= seconds;
  if (m_lifeLeft < 0.0f) m_lifeLeft = m_life;
  m_alpha = Envelope(m_envelopeKind, Progress(), m_alpha);
  return false;
}

void CParticuleLoop::Render() {
  C3DObject* sprite = PlaceSprite();
  if (sprite != nullptr) DrawSprite(sprite, m_alpha);
}
