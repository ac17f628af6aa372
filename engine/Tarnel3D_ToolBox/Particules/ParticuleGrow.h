#pragma once
// A sprite that grows from nothing to its full size over its life at one random angle, its alpha
// following its envelope.
#include "Particules/Particule.h"

class CParticuleGrow : public CParticule {
 public:
  CParticuleGrow(CWorldData* world, CParticulesBase* owner) : CParticule(world, kParticuleKindGrow, owner) {}

  void Render() override;
  bool Step(float seconds) override;
  TResult Init(const C3DVector3* position, int32_t textureIndex, int32_t quad, int32_t envelopeKind, float life,
               uint32_t color, const C3DMatrix* parentMatrix);

  float m_angle = 0.0f;
  float m_alpha = 0.0f;
  float m_scale = 0.0f;
};
