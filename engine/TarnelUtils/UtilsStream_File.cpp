/*
 * Carries the stream operations out on a stdio file that exists only between Open and Close.
 * Without it, transfers and seeks fail and Tell gives 0. Reads fill the caller's buffer and swap
 * there, while swapped writes go through a local chunk.
 */
#include "TarnelUtils/UtilsStream_File.h"

#include <cstring>

#include "TarnelUtils/UtilsString.h"
#include "platform/file/FileOpen.h"

namespace {

// Reversed elements are written through a small buffer of the stream's own.
constexpr size_t kSwapChunkBytes = 4096;

// "r+b" needs an existing file and keeps its contents, while "wb" creates the file or empties it.
// Null, for neither flag, makes Open fail.
const char* ModeFor(int32_t flags) {
  const bool read = (flags & kStreamRead) != 0;
  const bool write = (flags & kStreamWrite) != 0;
  if (read && write) return "r+b";
  if (read) return "rb";
  if (write) return "wb";
  return nullptr;
}

}  // namespace

// m_path must stay declared before m_pathFits: members initialize in declaration order, so the
// array is zeroed first and then filled by the copy.
CUtilsStream_File::CUtilsStream_File(int32_t flags, const char16_t* path)
    : CUtilsStream(flags), m_pathFits(path != nullptr && StringCopy(m_path, kStreamPathUnits, path)) {}

TResult CUtilsStream_File::Open() {
  const char* mode = ModeFor(m_flags);
  // Opening over an open file would lose its handle.
  if (m_file != nullptr || !m_pathFits || mode == nullptr) return RESULT_FAILED;
  m_file = platform::OpenFile(m_path, mode);
  return m_file != nullptr ? RESULT_OK : RESULT_FAILED;
}

TResult CUtilsStream_File::Close() {
  if (m_file != nullptr) fclose(m_file);
  m_file = nullptr;
  return RESULT_OK;
}

bool CUtilsStream_File::Read(void* buffer, size_t elementSize, size_t elementCount) {
  uint64_t bytes;
  if (m_file == nullptr || !ByteCount(elementSize, elementCount, &bytes)) return false;
  // A short read returns false with the position already moved and the bytes that did arrive left
  // unswapped.
  if (fread(buffer, 1, bytes, m_file) != bytes) return false;
  return CUtilsStream::Read(buffer, elementSize, elementCount);
}

bool CUtilsStream_File::Write(const void* buffer, size_t elementSize, size_t elementCount) {
  uint64_t bytes;
  if (m_file == nullptr || !ByteCount(elementSize, elementCount, &bytes)) return false;
  if ((m_flags & kStreamSwapOnWrite) == 0 || (elementSize != 2 && elementSize != 4)) {
    return fwrite(buffer, 1, bytes, m_file) == bytes;
  }
  const uint8_t* source = static_cast<const uint8_t*>(buffer);
  uint8_t chunk[kSwapChunkBytes];
  // With 4-byte elements a chunk holds 1024, so 1025 elements go out as 1024 and then 1.
  const size_t perChunk = kSwapChunkBytes / elementSize;
  for (size_t done = 0; done < elementCount;) {
    const size_t count = elementCount - done < perChunk ? elementCount - done : perChunk;
    memcpy(chunk, source + done * elementSize, count * elementSize);
    ReverseElements(chunk, elementSize, count);
    // Chunks written before a failure stay in the file.
    if (fwrite(chunk, elementSize, count, m_file) != count) return false;
    done += count;
  }
  return true;
}

bool CUtilsStream_File::Seek(int64_t offset, int origin) {
  static const int kOrigins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (m_file == nullptr || origin < kStreamSeekStart || origin > kStreamSeekEnd) return false;
  return fseeko(m_file, offset, kOrigins[origin]) == 0;
}

int64_t CUtilsStream_File::Tell() { return m_file != nullptr ? ftello(m_file) : 0; }

bool CUtilsStream_File::Rewind() { return m_file != nullptr && fseeko(m_file, 0, SEEK_SET) == 0; }

// Turns true only after a read has tried to pass the end, not on merely reaching it.
bool CUtilsStream_File::IsEOF() { return m_file != nullptr && feof(m_file) != 0; }
