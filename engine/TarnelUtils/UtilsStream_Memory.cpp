/*
 * Serves reads and writes from a caller's block that it neither copies nor frees. The position
 * lives in the window's start while a window is open, since inline reads advance only that, and in
 * m_cursor otherwise. Operations that depend on the position therefore call TakeCursorFromWindow
 * first, and those that move it finish with OpenWindow.
 */
#include "TarnelUtils/UtilsStream_Memory.h"

#include <cstring>

CUtilsStream_Memory::CUtilsStream_Memory(int32_t flags, const void* block, uint64_t size)
    // The block is written only for a stream made with kStreamWrite, whose caller hands writable
    // memory.
    : CUtilsStream(flags), m_size(block != nullptr && size <= INT64_MAX ? size : 0),
      m_start(static_cast<uint8_t*>(const_cast<void*>(block))) {
  OpenWindow();
}

void CUtilsStream_Memory::TakeCursorFromWindow() {
  if (m_pWindow != nullptr) m_cursor = m_pWindow - m_start;
}

// A swapping stream gets no window, because inline reads would skip the swap. A cursor exactly at
// the end gives an empty but non-null window, which still carries the position.
void CUtilsStream_Memory::OpenWindow() {
  const bool inside = m_start != nullptr && (m_flags & kStreamSwapOnRead) == 0 && m_cursor >= 0 &&
                      static_cast<uint64_t>(m_cursor) <= m_size;
  m_pWindow = inside ? m_start + m_cursor : nullptr;
  m_pWindowEnd = inside ? m_start + m_size : nullptr;
}

TResult CUtilsStream_Memory::Open() { return m_start != nullptr ? RESULT_OK : RESULT_FAILED; }

TResult CUtilsStream_Memory::Close() {
  m_size = 0;
  m_start = nullptr;
  m_cursor = 0;
  // Runs after the fields are cleared, so the window no longer points into the block.
  OpenWindow();
  return RESULT_OK;
}

uint64_t CUtilsStream_Memory::BytesLeft() const {
  if (m_start == nullptr || m_cursor < 0 || static_cast<uint64_t>(m_cursor) > m_size) return 0;
  return m_size - static_cast<uint64_t>(m_cursor);
}

bool CUtilsStream_Memory::Read(void* buffer, size_t elementSize, size_t elementCount) {
  TakeCursorFromWindow();
  uint64_t bytes;
  // A refused read moves nothing, so the window still holds the right position.
  if (!ByteCount(elementSize, elementCount, &bytes) || bytes > BytesLeft()) return false;
  if (bytes != 0) memcpy(buffer, m_start + m_cursor, bytes);
  m_cursor += static_cast<int64_t>(bytes);
  OpenWindow();
  return CUtilsStream::Read(buffer, elementSize, elementCount);
}

bool CUtilsStream_Memory::Write(const void* buffer, size_t elementSize, size_t elementCount) {
  uint64_t bytes;
  TakeCursorFromWindow();
  if ((m_flags & kStreamWrite) == 0 || !ByteCount(elementSize, elementCount, &bytes) || bytes > BytesLeft()) {
    return false;
  }
  if (bytes != 0) memcpy(m_start + m_cursor, buffer, bytes);
  m_cursor += static_cast<int64_t>(bytes);
  OpenWindow();
  return true;
}

bool CUtilsStream_Memory::Seek(int64_t offset, int origin) {
  TakeCursorFromWindow();
  int64_t base;
  switch (origin) {
    case kStreamSeekStart: base = 0; break;
    case kStreamSeekCurrent: base = m_cursor; break;
    case kStreamSeekEnd: base = static_cast<int64_t>(m_size); break;
    default: return false;
  }
  int64_t target;
  // Only overflow is refused; the target may lie outside the block. With 10 bytes, Seek (5,
  // kStreamSeekEnd) gives position 15, where BytesLeft is 0 and a one-byte read fails.
  if (__builtin_add_overflow(base, offset, &target)) return false;
  m_cursor = target;
  OpenWindow();
  return true;
}

int64_t CUtilsStream_Memory::Tell() {
  TakeCursorFromWindow();
  return m_cursor;
}

bool CUtilsStream_Memory::Rewind() {
  m_cursor = 0;
  OpenWindow();
  return true;
}

bool CUtilsStream_Memory::IsEOF() {
  TakeCursorFromWindow();
  // Position 10 of 10 is not yet the end here; only a seek beyond it is, as reads never pass the
  // size.
  return m_cursor > static_cast<int64_t>(m_size);
}
