/*
 * Keeps a buffer's bytes in zeroed heap memory and checks each lock against its length. Lock and
 * Unlock change the counters only after the back end accepts the call, so a failure leaves them as
 * they were.
 */
#include "platform/d3d8/BufferStorage.h"

#include <cstdlib>

#include "platform/d3d8/IDirect3DDevice8.h"

namespace platform::d3d8 {

BufferStorage::~BufferStorage() { free(bytes_); }

bool BufferStorage::Allocate(uint32_t length) {
  bytes_ = static_cast<uint8_t*>(calloc(length, 1));
  if (bytes_ == nullptr) return false;
  length_ = length;
  return true;
}

HRESULT BufferStorage::Lock(IDirect3DDevice8& device, Call& call, uint32_t offset, uint32_t size, uint8_t** data,
                            uint32_t flags) {
  call.args[0] = offset;
  call.args[1] = size;
  call.args[2] = flags;
  // The sum is taken in 64 bits: offset 16 with size 0xFFFFFFF8 would wrap to 8 in 32 bits and
  // pass.
  const bool inside = offset < length_ && uint64_t{offset} + size <= length_;
  if (data == nullptr || flags != 0 || !inside || locks_ == UINT32_MAX) return device.Refuse(call, D3DERR_INVALIDCALL);
  const HRESULT result = device.Execute(call);
  if (result < 0) return result;
  ++locks_;
  *data = bytes_ + offset;
  return D3D_OK;
}

HRESULT BufferStorage::Unlock(IDirect3DDevice8& device, Call& call) {
  if (locks_ == 0) return device.Refuse(call, D3DERR_INVALIDCALL);
  const HRESULT result = device.Execute(call);
  if (result < 0) return result;
  --locks_;
  // Rises at each Unlock, nested ones included, whether or not bytes were written.
  ++version_;
  return D3D_OK;
}

}  // namespace platform::d3d8
