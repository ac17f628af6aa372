#pragma once
// A stream over a block of the caller's memory (not owned). The cursor may be moved anywhere,
// before or beyond the block; reads and writes transfer only bytes inside it.
#include <cstdint>

#include "TarnelUtils/UtilsStream.h"

class CUtilsStream_Memory : public CUtilsStream {
 public:
  // The cursor starts at the block's start. A block given without kStreamWrite is never written.
  // A size of 2^63 bytes or more is taken as 0.
  CUtilsStream_Memory(int32_t flags, const void* block, uint64_t size);

  // RESULT_FAILED for a null block.
  TResult Open() override;
  // Forgets the block.
  TResult Close() override;
  bool Read(void* buffer, size_t elementSize, size_t elementCount) override;
  bool Write(const void* buffer, size_t elementSize, size_t elementCount) override;
  // No bounds check; false only for an unknown origin or a cursor that would overflow.
  bool Seek(int64_t offset, int origin) override;
  int64_t Tell() override;
  bool Rewind() override;
  // True when the cursor lies beyond the block's end.
  bool IsEOF() override;

 private:
  // Bytes from the cursor to the block's end; 0 while the cursor lies outside the block.
  uint64_t BytesLeft() const;
  // The window runs from the cursor to the block's end while the cursor lies inside the block and
  // no byte swapping is asked for. Every operation first takes the cursor back from the window's
  // start, which ReadElement4 moves, and reopens the window afterwards.
  void TakeCursorFromWindow();
  void OpenWindow();

  uint64_t m_size;
  uint8_t* m_start;
  int64_t m_cursor = 0;  // offset from m_start
};
