/*
 * Ties an index buffer's lifetime to its device and passes locking on to the buffer storage, with
 * each call labelled as an index buffer's.
 */
#include "platform/d3d8/IDirect3DIndexBuffer8.h"

#include "platform/d3d8/IDirect3DDevice8.h"

namespace platform::d3d8 {

IDirect3DIndexBuffer8::IDirect3DIndexBuffer8(IDirect3DDevice8& device, D3DFORMAT format)
    : device_(device), format_(format) {
  device_.AddRef();
}

IDirect3DIndexBuffer8::~IDirect3DIndexBuffer8() {
  device_.ResourceDestroyed(CallKind::DestroyIndexBuffer, this, announced_);
  // Comes last, because this reference may be the one that keeps the device alive.
  device_.Release();
}

HRESULT IDirect3DIndexBuffer8::Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) {
  Call call = MakeCall(CallKind::LockIndexBuffer, this);
  return storage_.Lock(device_, call, offset, size, data, flags);
}

HRESULT IDirect3DIndexBuffer8::Unlock() {
  Call call = MakeCall(CallKind::UnlockIndexBuffer, this);
  return storage_.Unlock(device_, call);
}

}  // namespace platform::d3d8
