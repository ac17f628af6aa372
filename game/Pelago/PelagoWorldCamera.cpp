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

void CPelagoWorld::GetFittedSize(float out[2], bool noBar, bool noSide) const {
  const CGameData* data = m_pGameData;
  const float width = data->DesignSize[0];
  const float height = data->DesignSize[1];
  const float referenceWidth = data->BackgroundSize[2];
  const float referenceHeight = data->BackgroundSize[3];
  // The game has no toolbar yet, so neither a side column nor a bar to drop.
  (void)noBar;
  (void)noSide;
  const float side = 0.0f;
  const float bar = 0.0f;
  const float k = side / data->LayoutFactor[2] / referenceWidth + 1.0f;
  const float across = (width - side) / referenceWidth;
  const float down = (height - bar) / referenceHeight;
  const float s = k * (across < down ? across : down);
  out[0] = referenceWidth * s;
  out[1] = referenceHeight * s;
}
