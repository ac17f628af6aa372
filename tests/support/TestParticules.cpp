/*
 * Sets up the effects in the constructor, while the quads are made only when Load is called.
 */
#include "support/TestParticules.h"

#include "Tarnel3D/3DWorld.h"
#include "support/DrawTextCallback.h"

namespace test {

TestParticules::TestParticules(CWorld* world) : CParticulesBase(world->GetWorldData()) {
  SetKindMask(kParticuleMaskAll);
  SetTextCallback(DrawTextCallback);
  SetTextData(world);
}

TResult TestParticules::Load() {
  ParticuleQuad quads[kParticuleQuads];
  // Sizes run 8, 12, 16 and on; the second field cycles 0 to 4.
  for (int32_t i = 0; i < kParticuleQuads; ++i) quads[i] = {8.0f + 4.0f * static_cast<float>(i), i % 5};
  return Create(quads, 0);
}

}  // namespace test
