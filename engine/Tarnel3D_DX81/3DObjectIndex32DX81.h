#pragma once
// The Direct3D index object of 32-bit indices (size code 2).
#include "Tarnel3D_DX81/3DObjectIndexStorageDX81.h"

class C3DObjectIndex32DX81 : public C3DObjectIndexStorageDX81<uint32_t, platform::d3d8::D3DFMT_INDEX32> {
 public:
  explicit C3DObjectIndex32DX81(CWorldData* world);
};
