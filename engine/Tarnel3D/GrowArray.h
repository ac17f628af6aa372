#pragma once
// A growing array of plain records on the engine's allocator, for working state whose size is
// known only at the end. Doubling keeps appending linear.
#include <cstddef>
#include <cstdint>

#include "TarnelUtils/UtilsMemory.h"

template <typename T>
class CGrowArray {
 public:
  CGrowArray() = default;
  ~CGrowArray() { MemoryFree(m_pItems, __FILE__, __LINE__); }
  CGrowArray(const CGrowArray&) = delete;
  CGrowArray& operator=(const CGrowArray&) = delete;

  // False when memory runs out; the array is then unchanged.
  bool Push(const T& item) {
    if (m_count == m_capacity && !Grow()) return false;
    m_pItems[m_count++] = item;
    return true;
  }
  T* Items() { return m_pItems; }
  const T* Items() const { return m_pItems; }
  uint64_t Count() const { return m_count; }

 private:
  bool Grow() {
    const uint64_t capacity = m_capacity < 256 ? 256 : m_capacity * 2;
    if (capacity > SIZE_MAX / sizeof(T)) return false;
    T* grown = static_cast<T*>(MemoryRealloc(m_pItems, static_cast<size_t>(capacity * sizeof(T)), __FILE__, __LINE__));
    if (grown == nullptr) return false;
    m_pItems = grown;
    m_capacity = capacity;
    return true;
  }

  T* m_pItems = nullptr;
  uint64_t m_count = 0;
  uint64_t m_capacity = 0;
};
