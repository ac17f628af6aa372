/*
 * A sprite that flies, spins and flickers until its life runs out. Step works out angle, alpha and
 * position, and Render only applies them to the owner's sprite.
 */
#include "Particules/ParticuleSpark.h"

#include <cmath>

#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DWorldData.h"

TResult CParticuleSpark::Init(const C3DVector3* position, int32_t textureIndex, int32_t quad, int32_t envelopeKind,
                              const C3DVector3* velocity, float gravity, float life, uint32_t color,
                              const C3DMatrix* parentMatrix) {
  InitSprite(position, textureIndex, quad, envelopeKind, life, color, parentMatrix);
  if (velocity != nullptr) m_velocity = *velocity;
  m_gravity = gravity;
  m_startAngle = RandomAngle();
  return RESULT_OK;
}

bool CParticuleSpark::Step(float seconds) {
  m_lifeLeft -= seconds;
  if (m_lifeLeft < 0.0f) return true;
  const float h = Progress();
  // h x m_life is the time lived, so the spark makes half a turn per second.
  m_angle = m_startAngle + h * m_life * 3.14159265f;
  // The sine runs through about eight waves in a life; its negative halves become 0, which makes
  // the flicker.
  const float alpha = Envelope(m_envelopeKind, h, m_alpha) * std::sin(50.0f * h);
  m_alpha = alpha < 0.0f ? 0.0f : alpha;
  // The movement follows the frame's time factor itself, not the seconds.
  const float t = m_pWorld != nullptr ? static_cast<float>(m_pWorld->timeFactor) : 0.0f;
  m_position.x += m_velocity.x * t;
  m_position.y += m_velocity.y * t;
  m_position.z += m_velocity.z * t;
  // Changed after the move, so gravity shows from the next step on.
  m_velocity.y += m_gravity * 0.75f * t;
  return false;
}

void CParticuleSpark::Render() {
  C3DObject* sprite = PlaceSprite();
  if (sprite == nullptr) return;
  sprite->RotateZ(m_angle);
  DrawSprite(sprite, m_alpha);
}
