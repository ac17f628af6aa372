#pragma once
// The Direct3D mesh of point-sprite vertices (16 bytes): position and diffuse, drawn as points of
// the mesh's point size without its indices.
#include "Tarnel3D_DX81/3DObjectLayoutDX81.h"

constexpr uint32_t kVertexFormatPointSpriteDX81 = platform::d3d8::D3DFVF_XYZ | platform::d3d8::D3DFVF_DIFFUSE;

class C3DObjectPointSpriteDX81 : public C3DObjectLayoutDX81<VertexPointSprite, kVertexFormatPointSpriteDX81> {
 public:
  explicit C3DObjectPointSpriteDX81(CWorldData* world) : C3DObjectLayoutDX81(world) {}
};
