#pragma once
// The Direct3D mesh of multi-texture vertices (48 bytes): position, normal, diffuse, specular and
// two coordinate sets, the second one read by stage 1.
#include "Tarnel3D_DX81/3DObjectLayoutDX81.h"

constexpr uint32_t kVertexFormatMultiTexturesDX81 = platform::d3d8::D3DFVF_XYZ | platform::d3d8::D3DFVF_NORMAL |
                                                    platform::d3d8::D3DFVF_DIFFUSE |
                                                    platform::d3d8::D3DFVF_SPECULAR | platform::d3d8::D3DFVF_TEX2;

class C3DObjectMultiTexturesDX81 : public C3DObjectLayoutDX81<VertexMultiTexture, kVertexFormatMultiTexturesDX81> {
 public:
  explicit C3DObjectMultiTexturesDX81(CWorldData* world) : C3DObjectLayoutDX81(world) {}
};
