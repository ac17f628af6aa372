#pragma once
// A doubly linked list of values (in practice object pointers) with a built-in cursor, so that an
// owner can walk its objects and delete the current one without a separate iterator:
//   for (uintptr_t v = list.GetHead(); v != 0;) v = MustGo(v) ? list.RemoveCurrent() : list.GetNext();
// Values are expected to be non-zero: a walk ends at the first 0, which also stands for no node.
// Every by-value operation walks from the head and leaves the cursor where its walk stopped.
#include <cstddef>
#include <cstdint>

#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

struct FIFONode {
  uintptr_t value;
  FIFONode* next;
  FIFONode* prev;
};

class CFIFOList : public CRootObject {
 public:
  CFIFOList() = default;
  // Frees the nodes still listed.
  ~CFIFOList() override;
  CFIFOList(const CFIFOList&) = delete;
  CFIFOList& operator=(const CFIFOList&) = delete;

  // The adds answer 0, or RESULT_FAILED with the list unchanged when no node can be allocated;
  // the new node becomes the cursor.
  virtual TResult AddHead(uintptr_t value);
  // Cursor = head; its value, or 0 for an empty list.
  virtual uintptr_t GetHead();
  // Cursor = its next node; that value, or 0 at the end (the cursor is then null).
  virtual uintptr_t GetNext();
  // Unlinks and frees the cursor node; the cursor moves to the next node, whose value is
  // returned (0 at the end). This list ignores force; the counted list gives it a meaning.
  virtual uintptr_t RemoveCurrent(uint32_t force = 0);
  virtual TResult AddTail(uintptr_t value);
  virtual uintptr_t GetTail();
  virtual uintptr_t GetPrev();
  // As RemoveCurrent, but the cursor moves to the previous node.
  virtual uintptr_t RemoveCurrentBack();
  // Before the cursor; at the head when the cursor is the head or the list is empty, at the tail
  // when there is no cursor.
  virtual TResult InsertBefore(uintptr_t value);
  // After the cursor; at the tail when the cursor is the tail, the list is empty or there is no
  // cursor.
  virtual TResult InsertAfter(uintptr_t value);
  // Value 0 removes the cursor node and answers 0. Otherwise removes the first node holding the
  // value: 0, or RESULT_FAILED when absent.
  virtual TResult Remove(uintptr_t value);
  // Value 0: the cursor node. Otherwise the first node holding the value, which becomes the
  // cursor; null when absent.
  virtual FIFONode* Find(uintptr_t value);
  // Counts the nodes walking from the head; the walk stops at a 0 value.
  virtual size_t GetCount();
  // The node record that the adds allocate, so a derived list gets its larger nodes from them.
  virtual size_t GetNodeSize();

 protected:
  // Links a new zero-filled node between prev and next and makes it the cursor.
  TResult AddNode(uintptr_t value, FIFONode* prev, FIFONode* next);
  // Unlinks and frees the cursor node; the cursor moves forwards or backwards. Returns the value
  // at the new cursor, 0 for none.
  uintptr_t UnlinkCurrent(bool moveBack);

  FIFONode* m_pHead = nullptr;
  FIFONode* m_pTail = nullptr;
  FIFONode* m_pCurrent = nullptr;
};
