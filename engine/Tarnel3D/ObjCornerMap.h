#pragma once
// The distinct corners of an OBJ import: each corner key (texture-coordinate number << 16 |
// position number, never 0) gets the number of the vertex it became, in the order keys first
// appear. An open-addressing hash table on the engine's allocator.
#include <cstdint>

class CObjCornerMap {
 public:
  CObjCornerMap() = default;
  ~CObjCornerMap();
  CObjCornerMap(const CObjCornerMap&) = delete;
  CObjCornerMap& operator=(const CObjCornerMap&) = delete;

  // The vertex number of key, a new one (the next in order) for a key not seen before. False
  // when memory runs out.
  bool Find(uint32_t key, uint32_t* vertex);
  // Keys seen so far.
  uint32_t Count() const { return m_count; }

 private:
  struct Slot {
    uint32_t key;  // 0: empty
    uint32_t vertex;
  };

  bool Grow();
  // The slot holding key, or the empty slot where it belongs.
  Slot* Probe(Slot* slots, uint64_t mask, uint32_t key) const;

  Slot* m_pSlots = nullptr;
  uint64_t m_mask = 0;  // slot count - 1; the slot count is a power of two
  uint32_t m_count = 0;
};
