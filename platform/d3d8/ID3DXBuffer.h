#pragma once
// A block of bytes handed out by the utility calls (the assembled shader's tokens).
#include <cstddef>
#include <cstdint>

#include "platform/d3d8/RefCounted.h"

namespace platform::d3d8 {

class ID3DXBuffer final : public RefCounted {
 public:
  // Zero-filled, 4-byte aligned; null when memory runs out.
  static ID3DXBuffer* Create(size_t size);

  void* GetBufferPointer() { return bytes_; }
  size_t GetBufferSize() const { return size_; }

 private:
  ID3DXBuffer(void* bytes, size_t size) : bytes_(bytes), size_(size) {}
  ~ID3DXBuffer() override;

  void* const bytes_;
  const size_t size_;
};

}  // namespace platform::d3d8
