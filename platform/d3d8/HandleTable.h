#pragma once
// Numbered handles for the device's state blocks and pixel shaders. A handle names one slot and
// the generation of its item, so a deleted handle stays invalid after its slot is reused. 0 is
// never a handle.
#include <cstdint>

namespace platform::d3d8 {

class HandleTable {
 public:
  HandleTable() = default;
  ~HandleTable();
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  // False when the table cannot grow; the item stays the caller's.
  bool Add(void* item, uint32_t* handle);
  // The item of a live handle, else null.
  void* Find(uint32_t handle) const;
  // Takes the item out and returns it; null for a handle that is not live.
  void* Remove(uint32_t handle);

  // Slots for walking every item (null where the slot is free).
  uint32_t SlotCount() const { return slotCount_; }
  void* ItemAt(uint32_t slot) const { return slots_[slot].item; }

 private:
  struct Slot {
    void* item;
    uint16_t generation;
  };
  static constexpr uint32_t kMaxSlots = 0xFFFF;

  Slot* SlotOf(uint32_t handle) const;

  Slot* slots_ = nullptr;
  uint32_t slotCount_ = 0;
};

}  // namespace platform::d3d8
