/*
 * Keeps items in a growing array of slots and hands out 32-bit handles: the slot number plus one
 * in the low half, the slot's generation in the high half. Find and Remove both go through SlotOf,
 * which turns down a handle whose generation differs from the slot's. The table frees only its
 * slot array, so its user has to free the items.
 */
#include "platform/d3d8/HandleTable.h"

#include <cstdlib>

namespace platform::d3d8 {

HandleTable::~HandleTable() { free(slots_); }

bool HandleTable::Add(void* item, uint32_t* handle) {
  uint32_t slot = 0;
  while (slot < slotCount_ && slots_[slot].item != nullptr) ++slot;
  if (slot == slotCount_) {
    if (slotCount_ == kMaxSlots) return false;
    // Grows 8, 16, 32 and so on, capped at 65535 so that slot + 1 still fits the low 16 bits.
    const uint32_t grown = slotCount_ == 0 ? 8 : (slotCount_ * 2 < kMaxSlots ? slotCount_ * 2 : kMaxSlots);
    Slot* slots = static_cast<Slot*>(realloc(slots_, sizeof(Slot) * grown));
    if (slots == nullptr) return false;
    for (uint32_t i = slotCount_; i < grown; ++i) slots[i] = Slot{nullptr, 0};
    slots_ = slots;
    slotCount_ = grown;
  }
  Slot& entry = slots_[slot];
  entry.item = item;
  // A new slot starts at generation 0, so the first handle of slot 0 is 0x00010001.
  entry.generation = static_cast<uint16_t>(entry.generation + 1);
  *handle = (static_cast<uint32_t>(entry.generation) << 16) | (slot + 1);
  return true;
}

HandleTable::Slot* HandleTable::SlotOf(uint32_t handle) const {
  const uint32_t slot = (handle & 0xFFFF) - 1;
  if ((handle & 0xFFFF) == 0 || slot >= slotCount_) return nullptr;
  Slot& entry = slots_[slot];
  if (entry.item == nullptr || entry.generation != (handle >> 16)) return nullptr;
  return &entry;
}

void* HandleTable::Find(uint32_t handle) const {
  const Slot* entry = SlotOf(handle);
  return entry != nullptr ? entry->item : nullptr;
}

void* HandleTable::Remove(uint32_t handle) {
  Slot* entry = SlotOf(handle);
  if (entry == nullptr) return nullptr;
  void* item = entry->item;
  // The generation stays, so the next Add to this slot raises it and the old handle stops
  // matching.
  entry->item = nullptr;
  return item;
}

}  // namespace platform::d3d8
