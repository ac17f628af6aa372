#pragma once
// String indices waiting for the world's popup texts, first in first out, with their profile
// form: uint32 count, then count int32 indices.
#include <cstdint>

#include "TarnelUtils/UtilsResult.h"

class CUtilsStream;

class CTextQueue {
 public:
  // No queue holds more: a longer one in a save is damage.
  static constexpr uint32_t kMost = 1024;

  CTextQueue() = default;
  ~CTextQueue();
  CTextQueue(const CTextQueue&) = delete;
  CTextQueue& operator=(const CTextQueue&) = delete;

  // False, the queue unchanged, when it is full or out of memory.
  bool Push(int32_t text);
  // The first text, -1 when empty.
  int32_t Peek() const { return m_Count != 0 ? m_pTexts[0] : -1; }
  void Pop();
  void Clear();
  uint32_t Count() const { return m_Count; }

  TResult Save(CUtilsStream* stream) const;
  // The stored queue in place of this one; a damaged one (short, over the cap) changes nothing.
  TResult Load(CUtilsStream* stream);

 private:
  int32_t* m_pTexts = nullptr;  // kMost once the first text came
  uint32_t m_Count = 0;
};
