#pragma once
// A stream over one archive entry, read through the archive's record (not owned). Open takes the
// entry where the lookup left it: its first data byte is the file's position then, its size the
// record's entry size. The stream keeps both, and its own position, so streams over different
// entries of one archive do not disturb each other: each read moves the shared file to the
// stream's own place first. Small reads are served from a read-ahead of the stream's own, so
// that a description read field by field costs a seek of the shared file per block, not per field.
#include <cstdint>

#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsStream.h"

class CUtilsStream_Packer : public CUtilsStream {
 public:
  CUtilsStream_Packer(int32_t flags, PackerEntry* entry);

  // Call right after FindPackerEntry found the entry. RESULT_FAILED with kStreamWrite, without a
  // record or its file, or when the file's position cannot be told.
  TResult Open() override;
  // Forgets the record; the archive stays open.
  TResult Close() override;
  // Never reads past the entry's end: a read that asks for more than is left fails and leaves
  // the position where it was.
  bool Read(void* buffer, size_t elementSize, size_t elementCount) override;
  // Offsets count from the entry's first data byte; a position before it is refused, one beyond
  // its end is allowed (IsEOF is then true and reads fail).
  bool Seek(int64_t offset, int origin) override;
  int64_t Tell() override;
  // Back to the entry's first byte.
  bool Rewind() override;
  // True when the position lies beyond the entry's end.
  bool IsEOF() override;

 private:
  static constexpr int64_t kReadAhead = 4096;

  // Fills the read-ahead from the position on (at most to the entry's end); false when the file
  // cannot give bytes enough for a read of `bytes`.
  bool Fill(uint64_t bytes);

  PackerEntry* m_entry;
  int64_t m_position = 0;     // bytes of the entry consumed so far
  int64_t m_entryStart = 0;   // absolute position of the entry's first data byte
  int64_t m_entrySize = 0;
  bool m_open = false;
  // Entry bytes [m_aheadStart, m_aheadStart + m_aheadBytes) as the file held them.
  uint8_t m_ahead[kReadAhead];
  int64_t m_aheadStart = 0;
  int64_t m_aheadBytes = 0;
};
