#pragma once
// The entry object: made by Direct3DCreate8 over the installed back end, it reports the
// adapter's desktop mode and creates devices. A device keeps a reference on it.
#include <cstdint>

#include "platform/d3d8/D3D8Types.h"
#include "platform/d3d8/RefCounted.h"

namespace platform::d3d8 {

class Backend;
class IDirect3DDevice8;

class IDirect3D8 final : public RefCounted {
 public:
  // Adapter 0 only.
  HRESULT GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode);
  // Behaviour flags: exactly one of the software, mixed and hardware vertex processing bits, with
  // D3DCREATE_FPU_PRESERVE and (with hardware processing) D3DCREATE_PUREDEVICE allowed beside it.
  // The parameters must pass IsValidPresentParameters; the back end may still refuse the device
  // (D3DERR_NOTAVAILABLE on a machine without one of the type).
  HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, WindowHandle focusWindow, uint32_t behaviorFlags,
                       const D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device);

  Backend& GetBackend() const { return backend_; }

 private:
  friend IDirect3D8* Direct3DCreate8(uint32_t sdkVersion);
  explicit IDirect3D8(Backend& backend) : backend_(backend) {}
  ~IDirect3D8() override = default;

  Backend& backend_;
};

// Null for an SDK version other than D3D_SDK_VERSION, without a back end, when the back end
// refuses, or when memory runs out.
IDirect3D8* Direct3DCreate8(uint32_t sdkVersion);

}  // namespace platform::d3d8
