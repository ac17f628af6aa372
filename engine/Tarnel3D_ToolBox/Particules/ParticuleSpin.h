#pragma once
// A sprite that turns half a turn a second from a random start angle, its alpha following its
// envelope.
#include "Particules/Particule.h"

class CParticuleSpin : public CParticule {
 public:
  CParticuleSpin(CWorldData* world, CParticulesBase* owner) : CParticule(world, kParticuleKindSpin, owner) {}

  void Render() override;
  bool Step(float seconds) override;
  TResult Init(const C3DVector3* position, int32_t textureIndex, int32_t quad, int32_t envelopeKind, float life,
               uint32_t color, const C3DMatrix* parentMatrix);

  float m_startAngle = 0.0f;
  float m_angle = 0.0f;
  float m_alpha = 0.0f;
};
