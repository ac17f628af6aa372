#pragma once
// A spinning sprite thrown with a velocity and pulled down by gravity, flickering as it fades.
#include "Particules/Particule.h"

class CParticuleSpark : public CParticule {
 public:
  CParticuleSpark(CWorldData* world, CParticulesBase* owner) : CParticule(world, kParticuleKindSpin, owner) {}

  void Render() override;
  bool Step(float seconds) override;
  TResult Init(const C3DVector3* position, int32_t textureIndex, int32_t quad, int32_t envelopeKind,
               const C3DVector3* velocity, float gravity, float life, uint32_t color, const C3DMatrix* parentMatrix);

  float m_startAngle = 0.0f;
  float m_angle = 0.0f;
  float m_alpha = 0.0f;
  C3DVector3 m_velocity{0.0f, 0.0f, 0.0f};
  float m_gravity = 0.0f;
};
