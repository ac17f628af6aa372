#pragma once
// The Direct3D index object of 16-bit indices (size code 1): a value keeps its low 16 bits.
#include "Tarnel3D_DX81/3DObjectIndexStorageDX81.h"

class C3DObjectIndex16DX81 : public C3DObjectIndexStorageDX81<uint16_t, platform::d3d8::D3DFMT_INDEX16> {
 public:
  explicit C3DObjectIndex16DX81(CWorldData* world);
};
