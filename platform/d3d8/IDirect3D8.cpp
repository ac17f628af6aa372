/*
 * Makes the entry object over the current back end and, through it, reports the desktop mode and
 * creates devices. Calls are described in a Call record before their arguments are checked, so the
 * back end can be told of a refused call as well as an accepted one. Outputs are written only
 * after the back end has accepted the call.
 */
#include "platform/d3d8/IDirect3D8.h"

#include <new>

#include "platform/d3d8/Backend.h"
#include "platform/d3d8/IDirect3DDevice8.h"
#include "platform/d3d8/PresentParameters.h"

namespace platform::d3d8 {
namespace {

// Comparing the masked processing bits with each single flag turns down both none and a mixture:
// software together with hardware equals none of the three.
bool IsValidBehavior(uint32_t flags) {
  constexpr uint32_t kProcessing =
      D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING;
  constexpr uint32_t kKnown = kProcessing | D3DCREATE_FPU_PRESERVE | D3DCREATE_PUREDEVICE;
  const uint32_t processing = flags & kProcessing;
  if ((flags & ~kKnown) != 0) return false;
  if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING && processing != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
      processing != D3DCREATE_MIXED_VERTEXPROCESSING) {
    return false;
  }
  return (flags & D3DCREATE_PUREDEVICE) == 0 || processing == D3DCREATE_HARDWARE_VERTEXPROCESSING;
}

}  // namespace

IDirect3D8* Direct3DCreate8(uint32_t sdkVersion) {
  Backend* backend = CurrentBackend();
  if (backend == nullptr) return nullptr;
  Call call = MakeCall(CallKind::Direct3DCreate8);
  call.args[0] = sdkVersion;
  if (sdkVersion != D3D_SDK_VERSION) {
    backend->Refused(call, D3DERR_INVALIDCALL);
    return nullptr;
  }
  if (backend->Execute(call) < 0) return nullptr;
  return new (std::nothrow) IDirect3D8(*backend);
}

HRESULT IDirect3D8::GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) {
  Call call = MakeCall(CallKind::GetAdapterDisplayMode);
  call.args[0] = adapter;
  if (adapter != D3DADAPTER_DEFAULT || mode == nullptr) {
    backend_.Refused(call, D3DERR_INVALIDCALL);
    return D3DERR_INVALIDCALL;
  }
  const HRESULT result = backend_.Execute(call);
  if (result < 0) return result;
  backend_.GetDisplayMode(mode);
  return D3D_OK;
}

HRESULT IDirect3D8::CreateDevice(uint32_t adapter, D3DDEVTYPE type, WindowHandle focusWindow, uint32_t behaviorFlags,
                                 const D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device) {
  Call call = MakeCall(CallKind::CreateDevice);
  call.args[0] = adapter;
  call.args[1] = type;
  call.args[2] = behaviorFlags;
  call.data = parameters;
  D3DDISPLAYMODE desktop{};
  // The desktop format is fetched before the checks because the validation of the parameters needs
  // it.
  backend_.GetDisplayMode(&desktop);
  if (adapter != D3DADAPTER_DEFAULT || (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF) || device == nullptr ||
      parameters == nullptr || !IsValidBehavior(behaviorFlags) ||
      !IsValidPresentParameters(*parameters, focusWindow, desktop.Format)) {
    backend_.Refused(call, D3DERR_INVALIDCALL);
    return D3DERR_INVALIDCALL;
  }
  IDirect3DDevice8* created = new (std::nothrow) IDirect3DDevice8(*this, type, focusWindow, *parameters);
  if (created == nullptr) return D3DERR_OUTOFMEMORY;
  // The call goes through the new device, not straight to backend_, so that the back end finds the
  // device in call.device.
  const HRESULT result = created->Execute(call);
  if (result < 0) {
    created->Release();
    return result;
  }
  // Set only after acceptance. The destructor sends DestroyDevice just for an announced device, so
  // one the back end refused is released above without it.
  created->announced_ = true;
  *device = created;
  return D3D_OK;
}

}  // namespace platform::d3d8
