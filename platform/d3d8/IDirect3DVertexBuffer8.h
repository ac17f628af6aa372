#pragma once
// A vertex buffer in system memory.
#include <cstdint>

#include "platform/d3d8/BufferStorage.h"
#include "platform/d3d8/D3D8Types.h"
#include "platform/d3d8/RefCounted.h"

namespace platform::d3d8 {

class IDirect3DDevice8;

class IDirect3DVertexBuffer8 final : public RefCounted {
 public:
  // Size 0 locks from offset to the end; flags 0. Locks nest.
  HRESULT Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags);
  HRESULT Unlock();

  // For back ends.
  const BufferStorage& Storage() const { return storage_; }
  uint32_t VertexFormat() const { return vertexFormat_; }
  IDirect3DDevice8& Device() const { return device_; }

 private:
  friend class IDirect3DDevice8;
  IDirect3DVertexBuffer8(IDirect3DDevice8& device, uint32_t vertexFormat);
  ~IDirect3DVertexBuffer8() override;

  IDirect3DDevice8& device_;
  const uint32_t vertexFormat_;
  BufferStorage storage_;
  bool announced_ = false;
};

}  // namespace platform::d3d8
