// The world's camera: the parallax offset that menu scenes and parallax levels are drawn by.
#include "Pelago/PelagoWorld.h"

namespace {

float ClampUnit(float value) { return value < -1.0f ? -1.0f : value > 1.0f ? 1.0f : value; }

}  // namespace

void CPelagoWorld::SetParallax(const float offset[3]) {
  float* stored = m_pGameData->ParallaxOffset;
  stored[0] = ClampUnit(offset[0]);
  stored[1] = ClampUnit(offset[1]);
  stored[2] = offset[2];
}
