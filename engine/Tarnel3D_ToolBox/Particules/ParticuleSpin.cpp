/*
 * Turns a particle's remaining life into an angle and an alpha in Step, which Render then applies
 * to the sprite PlaceSprite returns.
 */
#include "Particules/ParticuleSpin.h"

#include "Tarnel3D/3DObject.h"

TResult CParticuleSpin::Init(const C3DVector3* position, int32_t textureIndex, int32_t quad, int32_t envelopeKind,
                             float life, uint32_t color, const C3DMatrix* parentMatrix) {
  InitSprite(position, textureIndex, quad, envelopeKind, life, color, parentMatrix);
  m_startAngle = RandomAngle();
  return RESULT_OK;
}

bool CParticuleSpin::Step(float seconds) {
  m_lifeLeft -= seconds;
  if (m_lifeLeft < 0.0f) return true;
  const float h = Progress();
  // Multiplying by m_life keeps the turning rate equal for short and long lives: at h = 0.5 a
  // 2-second particle has turned by pi.
  m_angle = m_startAngle + h * m_life * 3.14159265f;
  m_alpha = Envelope(m_envelopeKind, h, m_alpha);
  return false;
}

void CParticuleSpin::Render() {
  C3DObject* sprite = PlaceSprite();
  if (sprite == nullptr) return;
  sprite->RotateZ(m_angle);
  DrawSprite(sprite, m_alpha);
}
