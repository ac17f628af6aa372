/*
 * Owns one raw allocation for the length of a scope; callers check IsMade before using the items,
 * which start without construction.
 */
#pragma once
// Scratch arrays of a block being read, freed whatever the outcome unless taken.
#include <cstdint>

#include "TarnelUtils/UtilsMemory.h"

template <typename T>
class Scratch {
 public:
  explicit Scratch(uint64_t count)
      : m_pItems(count != 0 ? static_cast<T*>(MemoryAlloc(count * sizeof(T), __FILE__, __LINE__)) : nullptr),
        m_Made(count == 0 || m_pItems != nullptr) {}
  ~Scratch() { MemoryFree(m_pItems, __FILE__, __LINE__); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  // True for a count of 0 too, although there are no items then.
  bool IsMade() const { return m_Made; }
  T& operator[](uint64_t i) { return m_pItems[i]; }
  // The caller now owns the memory, and the destructor no longer frees it.
  T* Take() {
    T* items = m_pItems;
    m_pItems = nullptr;
    return items;
  }

 private:
  T* m_pItems;
  bool m_Made;
};
