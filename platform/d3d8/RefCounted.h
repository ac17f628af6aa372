#pragma once
// The reference count of the layer's objects: created with one reference, destroyed when the
// last one is released. Release answers the references left, so an owner can report leaks.
#include <cstdint>

namespace platform::d3d8 {

class RefCounted {
 public:
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

  uint32_t AddRef();
  uint32_t Release();

 protected:
  RefCounted() = default;
  virtual ~RefCounted() = default;

 private:
  uint32_t references_ = 1;
};

}  // namespace platform::d3d8
