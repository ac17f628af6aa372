/*
 * Ties a vertex buffer's lifetime to its device and passes locking on to the buffer storage, with
 * each call labelled as a vertex buffer's.
 */
#include "platform/d3d8/IDirect3DVertexBuffer8.h"

#include "platform/d3d8/IDirect3DDevice8.h"

namespace platform::d3d8 {

IDirect3DVertexBuffer8::IDirect3DVertexBuffer8(IDirect3DDevice8& device, uint32_t vertexFormat)
    : device_(device), vertexFormat_(vertexFormat) {
  device_.AddRef();
}

IDirect3DVertexBuffer8::~IDirect3DVertexBuffer8() {
  // Told while the buffer's own device reference still holds, so the device is alive for the call.
  device_.ResourceDestroyed(CallKind::DestroyVertexBuffer, this, announced_);
  device_.Release();
}

HRESULT IDirect3DVertexBuffer8::Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) {
  Call call = MakeCall(CallKind::LockVertexBuffer, this);
  return storage_.Lock(device_, call, offset, size, data, flags);
}

HRESULT IDirect3DVertexBuffer8::Unlock() {
  Call call = MakeCall(CallKind::UnlockVertexBuffer, this);
  return storage_.Unlock(device_, call);
}

}  // namespace platform::d3d8
