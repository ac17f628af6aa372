/*
 * Steps through the headers by absolute position, seeking before each one, so a caller may move
 * the file between calls. Each call of Next reads one header and name, uses up count entries on
 * the way, and returns at the first ordinary entry without reading its data. The first End or
 * Damaged is stored by Stop and repeated from then on.
 */
#include "TarnelUtils/PackerScanner.h"

#include "TarnelUtils/UtilsBytes.h"

namespace {

constexpr uint32_t kHeaderBytes = 8;

}  // namespace

CPackerScanner::CPackerScanner(FILE* file, int32_t startOffset, uint32_t key)
    : m_file(file), m_next(startOffset) {
  KeyBytes(key, m_key);
  if (m_file == nullptr || startOffset < 0 || fseeko(m_file, 0, SEEK_END) != 0) {
    m_stopped = Step::Damaged;
    return;
  }
  m_fileSize = ftello(m_file);
  // A start exactly at the end of the file is allowed and gives an empty archive.
  if (m_fileSize < 0 || startOffset > m_fileSize) m_stopped = Step::Damaged;
}

CPackerScanner::Step CPackerScanner::Stop(Step step) {
  m_stopped = step;
  return step;
}

// Next has already matched the leading "*=", so digits start at index 2: "*=12" gives 1, then 12.
// Checking the limit after each digit keeps the 64-bit sum from overflowing.
int64_t CPackerScanner::ReadCount(const uint8_t* name, uint32_t length) {
  if (length < 3) return -1;
  int64_t count = 0;
  for (uint32_t i = 2; i < length; ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    count = count * 10 + (name[i] - '0');
    if (count > INT32_MAX) return -1;
  }
  return count;
}

CPackerScanner::Step CPackerScanner::Next(PackerScanEntry* entry) {
  // Every header costs at least 8 bytes of the file, so the walk ends within fileSize / 8 steps.
  while (m_stopped == Step::Entry) {
    // Tested before reading, so after "*=2" and two entries the walk ends even if more bytes
    // follow. Without a count the value stays -1 and never gets here.
    if (m_left == 0) return Stop(Step::End);
    if (m_next == m_fileSize) return Stop(Step::End);
    if (m_fileSize - m_next < kHeaderBytes || fseeko(m_file, m_next, SEEK_SET) != 0) {
      return Stop(Step::Damaged);
    }
    uint8_t header[kHeaderBytes];
    if (fread(header, 1, kHeaderBytes, m_file) != kHeaderBytes) return Stop(Step::Damaged);
    const uint32_t dataSize = ReadLE32(header);
    const uint32_t nameLength = ReadLE32(header + 4);
    // Must come before the name is read, as it bounds the write into entry->name.
    if (nameLength >= kPackerNameUnits) return Stop(Step::Damaged);
    if (fread(entry->name, 1, nameLength, m_file) != nameLength) return Stop(Step::Damaged);
    XorBuffer(entry->name, nameLength, m_key, sizeof m_key);
    const int64_t dataOffset = m_next + kHeaderBytes + nameLength;

    if (nameLength >= 2 && entry->name[0] == '*' && entry->name[1] == '=') {
      const int64_t count = ReadCount(entry->name, nameLength);
      if (count < 0) return Stop(Step::Damaged);
      // A count entry carries no data: the next header follows its name.
      m_left = count;
      m_next = dataOffset;
      continue;
    }
    if (dataSize > INT32_MAX || dataSize > m_fileSize - dataOffset) return Stop(Step::Damaged);
    entry->nameLength = nameLength;
    entry->dataSize = dataSize;
    entry->dataOffset = dataOffset;
    m_next = dataOffset + dataSize;
    if (m_left > 0) --m_left;
    return Step::Entry;
  }
  return m_stopped;
}
