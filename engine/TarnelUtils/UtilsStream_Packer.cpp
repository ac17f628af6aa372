/*
 * Reads one archive entry out of a file that other streams may share. Open records where the entry
 * starts; Seek and Rewind then change only m_position, and the file itself is moved by Read and
 * Fill. Requests of 4096 bytes or more go straight into the caller's buffer, smaller ones through
 * m_ahead. Until Open succeeds and after Close, m_open makes Read, Seek and Rewind fail.
 */
#include "TarnelUtils/UtilsStream_Packer.h"

#include <cstring>

CUtilsStream_Packer::CUtilsStream_Packer(int32_t flags, PackerEntry* entry) : CUtilsStream(flags), m_entry(entry) {}

TResult CUtilsStream_Packer::Open() {
  if ((m_flags & kStreamWrite) != 0 || m_entry == nullptr || m_entry->file == nullptr || m_entry->entrySize < 0) {
    return RESULT_FAILED;
  }
  const int64_t start = ftello(m_entry->file);
  if (start < 0) return RESULT_FAILED;
  m_entryStart = start;
  m_entrySize = m_entry->entrySize;
  m_position = 0;
  m_aheadBytes = 0;
  m_open = true;
  return RESULT_OK;
}

TResult CUtilsStream_Packer::Close() {
  // Dropping the record makes a later Open fail, so a closed stream cannot be opened again.
  m_entry = nullptr;
  m_position = 0;
  m_open = false;
  return RESULT_OK;
}

bool CUtilsStream_Packer::Read(void* buffer, size_t elementSize, size_t elementCount) {
  uint64_t bytes;
  if (!m_open || m_entry->file == nullptr || !ByteCount(elementSize, elementCount, &bytes)) return false;
  // Testing the position first keeps the difference from being negative when it is cast to
  // unsigned. In an entry of 100 bytes at position 90, 10 bytes pass and 11 fail.
  if (m_position > m_entrySize || bytes > static_cast<uint64_t>(m_entrySize - m_position)) return false;
  if (bytes >= static_cast<uint64_t>(kReadAhead)) {
    if (fseeko(m_entry->file, m_entryStart + m_position, SEEK_SET) != 0) return false;
    if (fread(buffer, 1, bytes, m_entry->file) != bytes) return false;
  } else {
    const bool held = m_position >= m_aheadStart &&
                      static_cast<uint64_t>(m_aheadStart + m_aheadBytes - m_position) >= bytes;
    if (!held && !Fill(bytes)) return false;
    memcpy(buffer, m_ahead + (m_position - m_aheadStart), bytes);
  }
  m_position += static_cast<int64_t>(bytes);
  return CUtilsStream::Read(buffer, elementSize, elementCount);
}

// A short fread still succeeds when it covers the request. At position 4500 of a 5000-byte entry,
// 500 bytes are asked for.
bool CUtilsStream_Packer::Fill(uint64_t bytes) {
  m_aheadBytes = 0;
  m_aheadStart = m_position;
  const int64_t left = m_entrySize - m_position;
  const size_t wanted = static_cast<size_t>(left < kReadAhead ? left : kReadAhead);
  if (fseeko(m_entry->file, m_entryStart + m_position, SEEK_SET) != 0) return false;
  const size_t got = fread(m_ahead, 1, wanted, m_entry->file);
  m_aheadBytes = static_cast<int64_t>(got);
  return got >= bytes;
}

bool CUtilsStream_Packer::Seek(int64_t offset, int origin) {
  int64_t base;
  switch (origin) {
    case kStreamSeekStart: base = 0; break;
    case kStreamSeekCurrent: base = m_position; break;
    case kStreamSeekEnd: base = m_entrySize; break;
    default: return false;
  }
  int64_t target;
  // The target must also stay a valid position in the file.
  if (!m_open || __builtin_add_overflow(base, offset, &target) || target < 0 || target > INT64_MAX - m_entryStart) {
    return false;
  }
  m_position = target;
  return true;
}

int64_t CUtilsStream_Packer::Tell() { return m_position; }

bool CUtilsStream_Packer::Rewind() {
  if (!m_open) return false;
  m_position = 0;
  return true;
}

// Exactly at the entry's end this is still false, though a read of one byte already fails.
bool CUtilsStream_Packer::IsEOF() { return m_position > m_entrySize; }
