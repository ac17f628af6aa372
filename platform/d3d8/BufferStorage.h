#pragma once
// The bytes of a vertex or index buffer in system memory, whatever its pool and usage (a
// write-only buffer reads back what was written), with the lock count and a content version
// that back ends compare to know when to upload again.
#include <cstdint>

#include "platform/d3d8/Backend.h"
#include "platform/d3d8/D3D8Types.h"

namespace platform::d3d8 {

class IDirect3DDevice8;

class BufferStorage {
 public:
  BufferStorage() = default;
  ~BufferStorage();
  BufferStorage(const BufferStorage&) = delete;
  BufferStorage& operator=(const BufferStorage&) = delete;

  // Zero-filled; false when memory runs out.
  bool Allocate(uint32_t length);

  // The buffer's Lock and Unlock, `call` naming the buffer: size 0 locks from offset to the end,
  // flags must be 0. Locks nest; each needs its Unlock.
  HRESULT Lock(IDirect3DDevice8& device, Call& call, uint32_t offset, uint32_t size, uint8_t** data,
               uint32_t flags);
  HRESULT Unlock(IDirect3DDevice8& device, Call& call);

  const uint8_t* Data() const { return bytes_; }
  uint32_t Length() const { return length_; }
  uint64_t ContentVersion() const { return version_; }
  bool IsLocked() const { return locks_ != 0; }

 private:
  uint8_t* bytes_ = nullptr;
  uint32_t length_ = 0;
  uint32_t locks_ = 0;
  uint64_t version_ = 0;
};

}  // namespace platform::d3d8
