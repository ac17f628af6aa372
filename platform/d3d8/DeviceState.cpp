/*
 * Fills a device state with its starting values, and clears bindings from a state when the thing
 * they name goes away. The device sets the defaults at its creation and again on a successful
 * Reset. The forget calls compare raw pointers and handles and never dereference them.
 */
#include "platform/d3d8/DeviceState.h"

#include "platform/d3d8/StateTable.h"

namespace platform::d3d8 {

void SetDefaultDeviceState(DeviceState* state, const D3DPRESENT_PARAMETERS& parameters) {
  *state = DeviceState{};
  const bool hasDepthBuffer = parameters.EnableAutoDepthStencil != 0;
  // Index 0 is skipped, here and in the stage loop, and keeps the zero it got from the clearing
  // above.
  for (uint32_t s = 1; s < kRenderStateCount; ++s) state->renderStates[s] = DefaultRenderStateValue(s, hasDepthBuffer);
  for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
    for (uint32_t s = 1; s < kStageStateCount; ++s) state->stageStates[stage][s] = DefaultStageStateValue(stage, s);
  }
  for (D3DMATRIX& matrix : state->transforms) {
    // Elements 0, 5, 10 and 15 are the diagonal of the 4 x 4 matrix; the others are already zero.
    matrix.m[0] = matrix.m[5] = matrix.m[10] = matrix.m[15] = 1.0f;
  }
  for (D3DLIGHT8& light : state->lights) {
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    light.Direction = {0.0f, 0.0f, 1.0f};
  }
  state->viewport = {0, 0, parameters.BackBufferWidth, parameters.BackBufferHeight, 0.0f, 1.0f};
}

void ForgetResource(DeviceState* state, const void* resource) {
  for (IDirect3DTexture8*& texture : state->textures) {
    if (texture == resource) texture = nullptr;
  }
  if (state->streamSource == resource) state->streamSource = nullptr;
  if (state->indices == resource) state->indices = nullptr;
}

void ForgetPixelShader(DeviceState* state, uint32_t handle) {
  if (state->pixelShader == handle) state->pixelShader = 0;
}

}  // namespace platform::d3d8
