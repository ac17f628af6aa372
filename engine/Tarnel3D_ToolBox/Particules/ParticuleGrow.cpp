/*
 * Init picks the angle once, Step turns the remaining life into scale and alpha, and Render puts
 * them on the owner's sprite.
 */
#include "Particules/ParticuleGrow.h"

#include <cmath>

#include "Tarnel3D/3DObject.h"

TResult CParticuleGrow::Init(const C3DVector3* position, int32_t textureIndex, int32_t quad, int32_t envelopeKind,
                             float life, uint32_t color, const C3DMatrix* parentMatrix) {
  InitSprite(position, textureIndex, quad, envelopeKind, life, color, parentMatrix);
  m_angle = RandomAngle();
  return RESULT_OK;
}

bool CParticuleGrow::Step(float seconds) {
  m_lifeLeft -= seconds;
  if (m_lifeLeft < 0.0f) return true;
  const float h = Progress();
  // Growth starts slowly and speeds up: the scale is about 0.29 at half life and 1 at the end.
  m_scale = 1.0f - std::cos(h * 3.14159265f / 2.0f);
  m_alpha = Envelope(m_envelopeKind, h, m_alpha);
  return false;
}

void CParticuleGrow::Render() {
  C3DObject* sprite = PlaceSprite();
  if (sprite == nullptr) return;
  sprite->RotateZ(m_angle);
  sprite->Scale(m_scale);
  DrawSprite(sprite, m_alpha);
}
