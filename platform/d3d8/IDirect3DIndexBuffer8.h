#pragma once
// An index buffer of 16- or 32-bit indices in system memory.
#include <cstdint>

#include "platform/d3d8/BufferStorage.h"
#include "platform/d3d8/D3D8Types.h"
#include "platform/d3d8/RefCounted.h"

namespace platform::d3d8 {

class IDirect3DDevice8;

class IDirect3DIndexBuffer8 final : public RefCounted {
 public:
  // Size 0 locks from offset to the end; flags 0. Locks nest.
  HRESULT Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags);
  HRESULT Unlock();

  // For back ends.
  const BufferStorage& Storage() const { return storage_; }
  D3DFORMAT Format() const { return format_; }
  // 2 or 4.
  uint32_t IndexSize() const { return format_ == D3DFMT_INDEX32 ? 4 : 2; }
  IDirect3DDevice8& Device() const { return device_; }

 private:
  friend class IDirect3DDevice8;
  IDirect3DIndexBuffer8(IDirect3DDevice8& device, D3DFORMAT format);
  ~IDirect3DIndexBuffer8() override;

  IDirect3DDevice8& device_;
  const D3DFORMAT format_;
  BufferStorage storage_;
  bool announced_ = false;
};

}  // namespace platform::d3d8
