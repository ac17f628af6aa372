#pragma once
// The Direct3D mesh of screen vertices (24 bytes): position, diffuse, uv, placed in design pixels
// through the screen projection.
#include "Tarnel3D_DX81/3DObjectLayoutDX81.h"

constexpr uint32_t kVertexFormatScreenDX81 =
    platform::d3d8::D3DFVF_XYZ | platform::d3d8::D3DFVF_DIFFUSE | platform::d3d8::D3DFVF_TEX1;

class C3DObjectScreenDX81 : public C3DObjectLayoutDX81<VertexScreen, kVertexFormatScreenDX81> {
 public:
  explicit C3DObjectScreenDX81(CWorldData* world) : C3DObjectLayoutDX81(world) {}

  // The renderer viewport's screen projection in place of the 3D one.
  void ApplyTransform() override;
};
