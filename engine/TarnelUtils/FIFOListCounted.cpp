/*
 * Finds a node by value and moves one of its two counts by a single step, held between 0 and the
 * largest int32_t. Release and Unlock lower a number and leave the node linked; unlinking is left
 * to Remove and RemoveCurrent, which look at the use count and not at the lock count.
 */
#include "TarnelUtils/FIFOListCounted.h"

#include <limits>

namespace {

int32_t Increment(int32_t* count) {
  // Stops at the maximum because overflowing a signed integer is undefined behaviour.
  if (*count < std::numeric_limits<int32_t>::max()) ++*count;
  return *count;
}

int32_t Decrement(int32_t* count) {
  if (*count > 0) --*count;
  return *count;
}

}  // namespace

// Every node of this list was allocated in GetNodeSize() bytes, so it is a counted node.
FIFONodeCounted* CFIFOListCounted::FindCounted(uintptr_t value) {
  return static_cast<FIFONodeCounted*>(Find(value));
}

uintptr_t CFIFOListCounted::RemoveCurrent(uint32_t force) {
  auto* node = static_cast<FIFONodeCounted*>(m_pCurrent);
  if (node == nullptr) return 0;
  // A forced removal skips the decrement, since the node goes whatever its count. Only the low
  // byte counts: 0x100 does not force, 0x101 does.
  if ((force & 0xFF) != 0 || Decrement(&node->useCount) == 0) return UnlinkCurrent(false);
  return GetNext();
}

TResult CFIFOListCounted::Remove(uintptr_t value) {
  FIFONodeCounted* node = FindCounted(value);
  // A node already brought to 0 by Release stays at 0 here and is unlinked, so Release followed by
  // Remove works.
  if (node == nullptr || Decrement(&node->useCount) > 0) return RESULT_FAILED;
  UnlinkCurrent(false);
  return RESULT_OK;
}

size_t CFIFOListCounted::GetNodeSize() { return sizeof(FIFONodeCounted); }

TResult CFIFOListCounted::SetAdded(TResult added, uint32_t data) {
  if (Failed(added)) return added;
  // Relies on a successful add leaving the cursor on the new node; nothing may move the cursor in
  // between.
  auto* node = static_cast<FIFONodeCounted*>(m_pCurrent);
  node->data = data;
  node->useCount = 1;
  node->lockCount = 0;
  return RESULT_OK;
}

TResult CFIFOListCounted::AddHeadCounted(uintptr_t value, uint32_t data) {
  return SetAdded(AddHead(value), data);
}

TResult CFIFOListCounted::AddTailCounted(uintptr_t value, uint32_t data) {
  return SetAdded(AddTail(value), data);
}

int32_t CFIFOListCounted::AddRef(uintptr_t value) {
  FIFONodeCounted* node = FindCounted(value);
  return node != nullptr ? Increment(&node->useCount) : 0;
}

int32_t CFIFOListCounted::Release(uintptr_t value) {
  FIFONodeCounted* node = FindCounted(value);
  // The answer 0 means either an absent value or a node without uses that is still in the list.
  return node != nullptr ? Decrement(&node->useCount) : 0;
}

int32_t CFIFOListCounted::GetRefCount(uintptr_t value) {
  FIFONodeCounted* node = FindCounted(value);
  return node != nullptr ? node->useCount : 0;
}

int32_t CFIFOListCounted::Lock(uintptr_t value) {
  FIFONodeCounted* node = FindCounted(value);
  return node != nullptr ? Increment(&node->lockCount) : 0;
}

int32_t CFIFOListCounted::Unlock(uintptr_t value) {
  FIFONodeCounted* node = FindCounted(value);
  return node != nullptr ? Decrement(&node->lockCount) : 0;
}

int32_t CFIFOListCounted::GetLockCount(uintptr_t value) {
  FIFONodeCounted* node = FindCounted(value);
  return node != nullptr ? node->lockCount : 0;
}

uint8_t CFIFOListCounted::GetCurrentData() {
  const auto* node = static_cast<const FIFONodeCounted*>(m_pCurrent);
  return node != nullptr ? static_cast<uint8_t>(node->data & 0xFF) : 0;
}
