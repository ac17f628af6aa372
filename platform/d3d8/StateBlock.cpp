/*
 * Copies the marked fields of one device state into another. Capture and Apply both run through
 * Transfer with the two states exchanged, so they always cover the same set.
 */
#include "platform/d3d8/StateBlock.h"

namespace platform::d3d8 {
namespace {

// The 64-bit parameter serves the render state mask as well as the narrower ones; bit must stay
// below 64, as a longer shift is undefined.
bool Marked(uint64_t mask, uint32_t bit) { return ((mask >> bit) & 1) != 0; }

}  // namespace

void StateBlock::Transfer(const DeviceState& from, DeviceState* to) const {
  for (uint32_t s = 0; s < kRenderStateCount; ++s) {
    if (Marked(renderStates_, s)) to->renderStates[s] = from.renderStates[s];
  }
  for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
    for (uint32_t s = 0; s < kStageStateCount; ++s) {
      if (Marked(stageStates_[stage], s)) to->stageStates[stage][s] = from.stageStates[stage][s];
    }
    if (Marked(textures_, stage)) to->textures[stage] = from.textures[stage];
  }
  for (uint32_t t = 0; t < kTransformCount; ++t) {
    if (Marked(transforms_, t)) to->transforms[t] = from.transforms[t];
  }
  // A light's values and its enable switch have separate marks, so a block that recorded only the
  // switch leaves the light's values alone.
  for (uint32_t i = 0; i < kMaxLights; ++i) {
    if (Marked(lights_, i)) to->lights[i] = from.lights[i];
    if (Marked(lightEnables_, i)) to->lightEnabled[i] = from.lightEnabled[i];
  }
  if (material_) to->material = from.material;
  if (viewport_) to->viewport = from.viewport;
  // One mark covers buffer and stride, which are therefore restored together.
  if (streamSource_) {
    to->streamSource = from.streamSource;
    to->streamStride = from.streamStride;
  }
  if (indices_) {
    to->indices = from.indices;
    to->baseVertexIndex = from.baseVertexIndex;
  }
  if (vertexShader_) to->vertexShader = from.vertexShader;
  if (pixelShader_) to->pixelShader = from.pixelShader;
}

}  // namespace platform::d3d8
