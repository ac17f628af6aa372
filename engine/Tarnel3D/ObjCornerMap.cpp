#include "ObjCornerMap.h"

#include "TarnelUtils/UtilsMemory.h"

namespace {

// Fibonacci hashing spreads the two packed 16-bit numbers over the whole table.
uint64_t Hash(uint32_t key) { return (uint64_t{key} * 0x9E3779B97F4A7C15ull) >> 32; }

}  // namespace

CObjCornerMap::~CObjCornerMap() { MemoryFree(m_pSlots, __FILE__, __LINE__); }

CObjCornerMap::Slot* CObjCornerMap::Probe(Slot* slots, uint64_t mask, uint32_t key) const {
  for (uint64_t at = Hash(key) & mask;; at = (at + 1) & mask) {
    if (slots[at].key == key || slots[at].key == 0) return &slots[at];
  }
}

bool CObjCornerMap::Grow() {
  const uint64_t size = m_pSlots == nullptr ? 1024 : (m_mask + 1) * 2;
  Slot* slots = static_cast<Slot*>(MemoryCalloc(static_cast<size_t>(size), sizeof(Slot), __FILE__, __LINE__));
  if (slots == nullptr) return false;
  for (uint64_t i = 0; m_pSlots != nullptr && i <= m_mask; ++i) {
    if (m_pSlots[i].key != 0) *Probe(slots, size - 1, m_pSlots[i].key) = m_pSlots[i];
  }
  MemoryFree(m_pSlots, __FILE__, __LINE__);
  m_pSlots = slots;
  m_mask = size - 1;
  return true;
}

bool CObjCornerMap::Find(uint32_t key, uint32_t* vertex) {
  // At most three quarters full, so every probe ends at an empty slot soon.
  if ((m_pSlots == nullptr || uint64_t{m_count} * 4 >= (m_mask + 1) * 3) && !Grow()) return false;
  Slot* slot = Probe(m_pSlots, m_mask, key);
  if (slot->key == 0) *slot = Slot{key, m_count++};
  *vertex = slot->vertex;
  return true;
}
