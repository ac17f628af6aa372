#pragma once
// The Direct3D device block: what the renderer publishes through the world record's renderer
// device pointer, where every Direct3D resource class finds the device.
#include <cstdint>

#include "platform/d3d8/D3D8.h"

struct CWorldData;

struct RenderDeviceDX81 {
  platform::d3d8::WindowHandle window;  // focus and device window
  uint8_t fpuPreserve;                  // the second creation attempt adds D3DCREATE_FPU_PRESERVE
  uint8_t pureDevice;                   // the second creation attempt adds D3DCREATE_PUREDEVICE
  uint32_t firstBehaviorFlags;
  uint32_t behaviorFlags;  // those of the current creation attempt
  uint8_t referenceDevice;
  platform::d3d8::IDirect3D8* direct3D;
  platform::d3d8::D3DDISPLAYMODE desktopMode;
  // The back-buffer size in force is kept here, so a lost device is reset to the size it had.
  platform::d3d8::D3DPRESENT_PARAMETERS presentParameters;
  platform::d3d8::D3DCAPS8 caps;
  platform::d3d8::IDirect3DDevice8* device;
  uint32_t stateBlock;  // 0 = none
  platform::d3d8::D3DLIGHT8 lights[2];
  uint8_t tableFog;
};

// The block the world's renderer published; null before one did.
RenderDeviceDX81* RenderDeviceOf(const CWorldData* world);
// Its device; null without a block or a device.
platform::d3d8::IDirect3DDevice8* DeviceOf(const CWorldData* world);
