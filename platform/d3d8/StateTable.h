#pragma once
// What the layer knows of each render state and texture stage state: its name, the values it
// accepts and the value a fresh device holds.
#include <cstdint>

#include "platform/d3d8/D3D8States.h"

namespace platform::d3d8 {

bool IsRenderState(uint32_t state);
// "D3DRS_ZENABLE"; null for an unknown state.
const char* RenderStateName(uint32_t state);
// False for an unknown state or a value outside the state's set (a float state holding NaN).
bool IsValidRenderStateValue(uint32_t state, uint32_t value);
// The value after creation and after Reset; ZENABLE is on only with a depth buffer.
uint32_t DefaultRenderStateValue(uint32_t state, bool hasDepthBuffer);

bool IsStageState(uint32_t state);
const char* StageStateName(uint32_t state);
bool IsValidStageStateValue(uint32_t state, uint32_t value);
// Stage 0 modulates the texture with the diffuse colour; later stages start disabled.
uint32_t DefaultStageStateValue(uint32_t stage, uint32_t state);

bool IsTransformState(uint32_t state);
const char* TransformStateName(uint32_t state);

}  // namespace platform::d3d8
