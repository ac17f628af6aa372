#pragma once
// Named sets of device capabilities, so tests (and back ends without their own answer) can stand
// for the machines the renderer meets.
#include "platform/d3d8/D3D8Types.h"

namespace platform::d3d8 {

enum class CapsPreset : uint8_t {
  Full,            // table, W and Z fog, every stencil operation, ps.1.3, 2048 x 2048 textures
  NoWFog,          // table and Z fog only: the renderer switches fog off
  PartialStencil,  // no wrapping stencil increment and decrement
  NoPixelShaders,  // fixed-function stages only
  SmallTextures,   // textures of at most 256 x 256
};

void FillCaps(CapsPreset preset, D3DDEVTYPE type, D3DCAPS8* caps);

}  // namespace platform::d3d8
