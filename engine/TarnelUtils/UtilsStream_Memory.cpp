#include "TarnelUtils/UtilsStream_Memory.h"

#include <cstring>

CUtilsStream_Memory::CUtilsStream_Memory(int32_t flags, const void* block, uint64_t size)
    // The block is written only for a stream made with kStreamWrite, whose caller hands writable
    // memory.
    : CUtilsStream(flags), m_size(block != nullptr && size <= INT64_MAX ? size : 0),
      m_start(static_cast<uint8_t*>(const_cast<void*>(block))) {}

TResult CUtilsStream_Memory::Open() { return m_start != nullptr ? RESULT_OK : RESULT_FAILED; }

TResult CUtilsStream_Memory::Close() {
  m_size = 0;
  m_start = nullptr;
  m_cursor = 0;
  return RESULT_OK;
}

uint64_t CUtilsStream_Memory::BytesLeft() const {
  if (m_start == nullptr || m_cursor < 0 || static_cast<uint64_t>(m_cursor) > m_size) return 0;
  return m_size - static_cast<uint64_t>(m_cursor);
}

bool CUtilsStream_Memory::Read(void* buffer, size_t elementSize, size_t elementCount) {
  uint64_t bytes;
  if (!ByteCount(elementSize, elementCount, &bytes) || bytes > BytesLeft()) return false;
  if (bytes != 0) memcpy(buffer, m_start + m_cursor, bytes);
  m_cursor += static_cast<int64_t>(bytes);
  return CUtilsStream::Read(buffer, elementSize, elementCount);
}

bool CUtilsStream_Memory::Write(const void* buffer, size_t elementSize, size_t elementCount) {
  uint64_t bytes;
  if ((m_flags & kStreamWrite) == 0 || !ByteCount(elementSize, elementCount, &bytes) || bytes > BytesLeft()) {
    return false;
  }
  if (bytes != 0) memcpy(m_start + m_cursor, buffer, bytes);
  m_cursor += static_cast<int64_t>(bytes);
  return true;
}

bool CUtilsStream_Memory::Seek(int64_t offset, int origin) {
  int64_t base;
  switch (origin) {
    case kStreamSeekStart: base = 0; break;
    case kStreamSeekCurrent: base = m_cursor; break;
    case kStreamSeekEnd: base = static_cast<int64_t>(m_size); break;
    default: return false;
  }
  int64_t target;
  if (__builtin_add_overflow(base, offset, &target)) return false;
  m_cursor = target;
  return true;
}

int64_t CUtilsStream_Memory::Tell() { return m_cursor; }

bool CUtilsStream_Memory::Rewind() {
  m_cursor = 0;
  return true;
}

bool CUtilsStream_Memory::IsEOF() { return m_cursor > static_cast<int64_t>(m_size); }
