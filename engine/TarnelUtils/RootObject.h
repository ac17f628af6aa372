#pragma once
// The root of every polymorphic engine and game class. Its operator new takes memory through the
// allocation wrappers and answers null instead of throwing, so every factory can report
// "out of memory" and tests can make any allocation fail.
#include <cstddef>

class CRootObject {
 public:
  virtual ~CRootObject() = default;

  static void* operator new(size_t size) noexcept;
  static void operator delete(void* block) noexcept;
  static void* operator new[](size_t size) = delete;
  static void operator delete[](void* block) = delete;

 protected:
  CRootObject() = default;
};
