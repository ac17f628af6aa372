/*
 * Casts the world record's renderer device pointer to the Direct3D block, which is valid only
 * while that renderer's block is published.
 */
#include "Tarnel3D_DX81/RenderDeviceDX81.h"

#include "Tarnel3D/3DWorldData.h"

RenderDeviceDX81* RenderDeviceOf(const CWorldData* world) {
  return static_cast<RenderDeviceDX81*>(world->rendererDevice);
}

platform::d3d8::IDirect3DDevice8* DeviceOf(const CWorldData* world) {
  const RenderDeviceDX81* block = RenderDeviceOf(world);
  return block != nullptr ? block->device : nullptr;
}
