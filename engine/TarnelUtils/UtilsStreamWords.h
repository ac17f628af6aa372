#pragma once
// Reads a run of 4-byte elements from one stream, each what ReadElement4 would give, for readers
// that take thousands of single words in a row (model vertices), or whole records at once
// straight from the window while it holds them. While it lives it holds the
// stream's window in itself, where the compiler can keep it in registers; nothing else may use
// the stream meanwhile. It hands the window back when it goes.
#include <cstdint>
#include <cstring>

#include "TarnelUtils/UtilsStream.h"

class CUtilsStreamWords {
 public:
  explicit CUtilsStreamWords(CUtilsStream* stream) : m_pStream(stream) { stream->LendWindow(&m_pNext, &m_pEnd); }
  ~CUtilsStreamWords() { m_pStream->TakeWindowBack(m_pNext); }
  CUtilsStreamWords(const CUtilsStreamWords&) = delete;
  CUtilsStreamWords& operator=(const CUtilsStreamWords&) = delete;

  bool Read4(void* buffer) {
    if (m_pEnd - m_pNext >= 4) {
      memcpy(buffer, m_pNext, 4);
      m_pNext += 4;
      return true;
    }
    return ReadThroughStream(buffer);
  }

  // Bytes the window holds now; Take hands out up to that many at once.
  uint64_t WindowBytes() const { return static_cast<uint64_t>(m_pEnd - m_pNext); }
  // The next bytes of the window, taken; null, nothing taken, when it holds fewer.
  const uint8_t* Take(uint64_t bytes) {
    if (bytes > WindowBytes()) return nullptr;
    const uint8_t* taken = m_pNext;
    m_pNext += bytes;
    return taken;
  }

 private:
  // The element through the stream's Read, the window handed over for it and taken again after.
  bool ReadThroughStream(void* buffer) {
    m_pStream->TakeWindowBack(m_pNext);
    const bool read = m_pStream->Read(buffer, 4, 1);
    m_pStream->LendWindow(&m_pNext, &m_pEnd);
    return read;
  }

  CUtilsStream* m_pStream;
  const uint8_t* m_pNext = nullptr;
  const uint8_t* m_pEnd = nullptr;
};
