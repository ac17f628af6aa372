#pragma once
// The byte streams through which every reader gets its bytes: over a file, a memory block or an
// archive entry. Readers choose the kind by where the data lives and then use only these
// operations. Reads and writes are all-or-nothing in their result: true only when every element
// was transferred.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

// Stream flags.
constexpr int32_t kStreamRead = 0x1;
constexpr int32_t kStreamWrite = 0x2;
// Reverse the bytes of every 2- and 4-byte element after reading.
constexpr int32_t kStreamSwapOnRead = 0x10;
// Reverse them when writing (the caller's buffer stays unchanged); file streams only.
constexpr int32_t kStreamSwapOnWrite = 0x20;

// Seek origins.
constexpr int kStreamSeekStart = 0;
constexpr int kStreamSeekCurrent = 1;
constexpr int kStreamSeekEnd = 2;

class CUtilsStream : public CRootObject {
 public:
  explicit CUtilsStream(int32_t flags) : m_flags(flags) {}
  // The destructors do not close: callers call Close first.
  ~CUtilsStream() override = default;
  CUtilsStream(const CUtilsStream&) = delete;
  CUtilsStream& operator=(const CUtilsStream&) = delete;

  // What Read (buffer, 4, 1) does, for readers that take their data one 4-byte element at a
  // time: a stream whose unread bytes lie in memory hands them out inline through its window,
  // every other one through Read.
  bool ReadElement4(void* buffer) {
    if (m_pWindowEnd - m_pWindow >= 4) {
      memcpy(buffer, m_pWindow, 4);
      m_pWindow += 4;
      return true;
    }
    return Read(buffer, 4, 1);
  }

  // For CUtilsStreamWords: the window's bounds, and its new start once the words were taken.
  void LendWindow(const uint8_t** next, const uint8_t** end) const {
    *next = m_pWindow;
    *end = m_pWindowEnd;
  }
  void TakeWindowBack(const uint8_t* next) { m_pWindow = next; }

  virtual TResult Open() = 0;
  virtual TResult Close() = 0;
  // The step every kind takes once its bytes have arrived: SwapBytes, then true.
  virtual bool Read(void* buffer, size_t elementSize, size_t elementCount);
  virtual bool Write(const void* buffer, size_t elementSize, size_t elementCount);
  // origin: kStreamSeekStart, kStreamSeekCurrent or kStreamSeekEnd.
  virtual bool Seek(int64_t offset, int origin);
  virtual int64_t Tell();
  virtual bool Rewind();
  virtual bool IsEOF();
  // With kStreamSwapOnRead and elements of 2 or 4 bytes: reverses each element in place and
  // answers true. Otherwise false, and nothing changes.
  virtual bool SwapBytes(void* buffer, size_t elementSize, size_t elementCount);

 protected:
  // elementSize x elementCount, false when it overflows 64 bits. Inline: readers move many single
  // elements.
  static bool ByteCount(size_t elementSize, size_t elementCount, uint64_t* bytes) {
    return !__builtin_mul_overflow(static_cast<uint64_t>(elementSize), static_cast<uint64_t>(elementCount), bytes);
  }
  // Reverses the bytes of each 2- or 4-byte element; other sizes are left alone.
  static void ReverseElements(void* buffer, size_t elementSize, size_t elementCount);

  int32_t m_flags;
  // The window: unread bytes in memory that ReadElement4 takes from the front, empty unless the
  // stream keeps one. A stream that keeps one takes the window's start as its position.
  const uint8_t* m_pWindow = nullptr;
  const uint8_t* m_pWindowEnd = nullptr;
};
