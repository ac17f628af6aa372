#pragma once
// Everything a draw depends on, as the device holds it. Back ends read it at draw time; state
// blocks keep copies of parts of it. Resource pointers are not references: a resource that is
// destroyed is cleared from every state that names it.
#include <cstdint>

#include "platform/d3d8/D3D8States.h"
#include "platform/d3d8/D3D8Types.h"

namespace platform::d3d8 {

class IDirect3DTexture8;
class IDirect3DVertexBuffer8;
class IDirect3DIndexBuffer8;

constexpr uint32_t kMaxTextureStages = 4;
constexpr uint32_t kMaxLights = 8;

struct DeviceState {
  uint32_t renderStates[kRenderStateCount];
  uint32_t stageStates[kMaxTextureStages][kStageStateCount];
  IDirect3DTexture8* textures[kMaxTextureStages];
  D3DMATRIX transforms[kTransformCount];
  D3DLIGHT8 lights[kMaxLights];
  bool lightEnabled[kMaxLights];
  D3DMATERIAL8 material;
  D3DVIEWPORT8 viewport;
  IDirect3DVertexBuffer8* streamSource;
  uint32_t streamStride;
  IDirect3DIndexBuffer8* indices;
  uint32_t baseVertexIndex;
  uint32_t vertexShader;  // the vertex format; 0 before the first SetVertexShader
  uint32_t pixelShader;   // 0 = the fixed-function stages
};

// The state of a fresh or reset device: the table defaults, identity transforms, white
// directional lights (all off), a black material, the viewport over the whole back buffer.
void SetDefaultDeviceState(DeviceState* state, const D3DPRESENT_PARAMETERS& parameters);

// Clears every binding of the resource (texture, stream source, indices).
void ForgetResource(DeviceState* state, const void* resource);
void ForgetPixelShader(DeviceState* state, uint32_t handle);

}  // namespace platform::d3d8
