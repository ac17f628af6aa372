/*
 * Implements the list on two primitives: AddNode links a node between two given neighbours, and
 * UnlinkCurrent removes the node under the cursor. The adds and inserts only choose the
 * neighbours, and the removals only place the cursor. Since walks, searches and counts share that
 * one cursor, calling any of them in the middle of a walk moves it.
 */
#include "TarnelUtils/FIFOList.h"

#include <cstring>

#include "TarnelUtils/UtilsMemory.h"

CFIFOList::~CFIFOList() {
  // Only the nodes are freed; the objects their values may point to are left alone.
  FIFONode* node = m_pHead;
  while (node != nullptr) {
    FIFONode* next = node->next;
    MemoryFree(node, __FILE__, __LINE__);
    node = next;
  }
}

TResult CFIFOList::AddNode(uintptr_t value, FIFONode* prev, FIFONode* next) {
  const size_t size = GetNodeSize();
  void* block = MemoryAlloc(size, __FILE__, __LINE__);
  // Checked before any link changes, so a failed add leaves both the list and the cursor as they
  // were.
  if (block == nullptr) return RESULT_FAILED;
  // Zero-filled so that the fields of a derived node that a plain add does not set are defined.
  memset(block, 0, size);
  auto* node = static_cast<FIFONode*>(block);
  node->value = value;
  node->prev = prev;
  node->next = next;
  // A missing neighbour means the node is at that end, so the head or tail pointer is updated
  // instead. In an empty list both are.
  if (prev != nullptr) {
    prev->next = node;
  } else {
    m_pHead = node;
  }
  if (next != nullptr) {
    next->prev = node;
  } else {
    m_pTail = node;
  }
  m_pCurrent = node;
  return RESULT_OK;
}

uintptr_t CFIFOList::UnlinkCurrent(bool moveBack) {
  FIFONode* node = m_pCurrent;
  if (node == nullptr) return 0;
  if (node->prev != nullptr) {
    node->prev->next = node->next;
  } else {
    m_pHead = node->next;
  }
  if (node->next != nullptr) {
    node->next->prev = node->prev;
  } else {
    m_pTail = node->prev;
  }
  // The neighbour must be read before the node is freed.
  m_pCurrent = moveBack ? node->prev : node->next;
  MemoryFree(node, __FILE__, __LINE__);
  return m_pCurrent != nullptr ? m_pCurrent->value : 0;
}

TResult CFIFOList::AddHead(uintptr_t value) { return AddNode(value, nullptr, m_pHead); }

uintptr_t CFIFOList::GetHead() {
  m_pCurrent = m_pHead;
  return m_pCurrent != nullptr ? m_pCurrent->value : 0;
}

uintptr_t CFIFOList::GetNext() {
  if (m_pCurrent == nullptr) return 0;
  // Stepping past the tail leaves no cursor, so a following GetPrev answers 0 and does not return
  // to the tail.
  m_pCurrent = m_pCurrent->next;
  return m_pCurrent != nullptr ? m_pCurrent->value : 0;
}

uintptr_t CFIFOList::RemoveCurrent(uint32_t) { return UnlinkCurrent(false); }

TResult CFIFOList::AddTail(uintptr_t value) { return AddNode(value, m_pTail, nullptr); }

uintptr_t CFIFOList::GetTail() {
  m_pCurrent = m_pTail;
  return m_pCurrent != nullptr ? m_pCurrent->value : 0;
}

uintptr_t CFIFOList::GetPrev() {
  if (m_pCurrent == nullptr) return 0;
  m_pCurrent = m_pCurrent->prev;
  return m_pCurrent != nullptr ? m_pCurrent->value : 0;
}

uintptr_t CFIFOList::RemoveCurrentBack() { return UnlinkCurrent(true); }

// Linking beside the cursor covers the head and tail cases; an empty list has no cursor.
TResult CFIFOList::InsertBefore(uintptr_t value) {
  if (m_pCurrent == nullptr) return AddTail(value);
  return AddNode(value, m_pCurrent->prev, m_pCurrent);
}

TResult CFIFOList::InsertAfter(uintptr_t value) {
  if (m_pCurrent == nullptr) return AddTail(value);
  return AddNode(value, m_pCurrent, m_pCurrent->next);
}

TResult CFIFOList::Remove(uintptr_t value) {
  // Find leaves the cursor on the match, which UnlinkCurrent then removes. With values 5, 7, 9,
  // removing 7 leaves the cursor on 9. A failed search leaves no cursor.
  if (value != 0 && Find(value) == nullptr) return RESULT_FAILED;
  UnlinkCurrent(false);
  return RESULT_OK;
}

FIFONode* CFIFOList::Find(uintptr_t value) {
  if (value == 0) return m_pCurrent;
  for (uintptr_t current = GetHead(); current != 0; current = GetNext()) {
    if (current == value) return m_pCurrent;
  }
  return nullptr;
}

size_t CFIFOList::GetCount() {
  size_t count = 0;
  // Counting uses the cursor too: after a full count it is null, and the caller's own walk would
  // end there.
  for (uintptr_t current = GetHead(); current != 0; current = GetNext()) ++count;
  return count;
}

size_t CFIFOList::GetNodeSize() { return sizeof(FIFONode); }
