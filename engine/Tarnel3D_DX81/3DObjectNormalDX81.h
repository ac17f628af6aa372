#pragma once
// The Direct3D mesh of normal-layout vertices (40 bytes): position, normal, diffuse, specular, uv.
#include "Tarnel3D_DX81/3DObjectLayoutDX81.h"

constexpr uint32_t kVertexFormatNormalDX81 = platform::d3d8::D3DFVF_XYZ | platform::d3d8::D3DFVF_NORMAL |
                                             platform::d3d8::D3DFVF_DIFFUSE | platform::d3d8::D3DFVF_SPECULAR |
                                             platform::d3d8::D3DFVF_TEX1;

class C3DObjectNormalDX81 : public C3DObjectLayoutDX81<VertexNormal, kVertexFormatNormalDX81> {
 public:
  explicit C3DObjectNormalDX81(CWorldData* world) : C3DObjectLayoutDX81(world) {}
};
