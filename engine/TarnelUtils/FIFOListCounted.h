#pragma once
// The list with a use count and a lock count per node: one resource can be handed out several
// times and is unlinked only when its last use is dropped. The lock count is only kept here; its
// meaning belongs to the owner. The by-value operations find their node like Find (value 0 = the
// cursor node), so they also move the cursor to it; for an absent value they answer 0
// (Remove: RESULT_FAILED) and change no count.
#include <cstddef>
#include <cstdint>

#include "TarnelUtils/FIFOList.h"

struct FIFONodeCounted : FIFONode {
  uint32_t data;  // the owner's flags (the renderer keeps a resource's shareable bit here)
  int32_t useCount;
  int32_t lockCount;
};

class CFIFOListCounted : public CFIFOList {
 public:
  // The cursor node loses one use (not below 0); it is unlinked when the low byte of force is set
  // or no use remains, else the cursor only moves on. Returns the value at the new cursor or 0.
  uintptr_t RemoveCurrent(uint32_t force = 0) override;
  // Drops one use of the value's node; RESULT_FAILED while uses remain (the node stays) or when
  // absent, else the node is unlinked and 0 returned.
  TResult Remove(uintptr_t value) override;
  size_t GetNodeSize() override;

  // A plain add with the data, one use and no lock; 0 or RESULT_FAILED (list unchanged).
  virtual TResult AddHeadCounted(uintptr_t value, uint32_t data);
  virtual TResult AddTailCounted(uintptr_t value, uint32_t data);
  // The count operations return the new count; counts do not go below 0.
  virtual int32_t AddRef(uintptr_t value);
  virtual int32_t Release(uintptr_t value);
  virtual int32_t GetRefCount(uintptr_t value);
  virtual int32_t Lock(uintptr_t value);
  virtual int32_t Unlock(uintptr_t value);
  virtual int32_t GetLockCount(uintptr_t value);
  // The low byte of the cursor node's data; 0 without a cursor.
  virtual uint8_t GetCurrentData();

 private:
  FIFONodeCounted* FindCounted(uintptr_t value);
  // Sets the new cursor node's fields after a successful add.
  TResult SetAdded(TResult added, uint32_t data);
};
