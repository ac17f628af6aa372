#pragma once
// A sprite that never finishes by itself: its life restarts every period, and its alpha follows
// the envelope again each time.
#include "Particules/Particule.h"

class CParticuleLoop : public CParticule {
 public:
  CParticuleLoop(CWorldData* world, CParticulesBase* owner) : CParticule(world, kParticuleKindLoop, owner) {}

  void Render() override;
  bool Step(float seconds) override;
  // With randomPhase set the particle starts at a random point of its period, else at its end.
  TResult Init(const C3DVector3* position, int32_t textureIndex, int32_t quad, int32_t envelopeKind, float period,
               uint8_t randomPhase, uint32_t color, const C3DMatrix* parentMatrix);

  float m_alpha = 0.0f;
};
