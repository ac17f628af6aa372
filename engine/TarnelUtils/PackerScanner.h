#pragma once
// Walks the entries of an archive in file order, applying the archive's own rules once for every
// reader of it: the names are unscrambled, count entries ("*=N") limit the entries after them and
// are not handed out, and a damaged header ends the walk as an error. Only the entries a lookup
// may find are handed out.
#include <cstdint>
#include <cstdio>

#include "TarnelUtils/UtilsPacker.h"

// One entry as the scanner hands it out. The name is the unscrambled stored name (not
// NUL-terminated); the data lies at dataOffset, an absolute position in the file.
struct PackerScanEntry {
  uint8_t name[kPackerNameUnits];
  uint32_t nameLength;
  uint32_t dataSize;
  int64_t dataOffset;
};

class CPackerScanner {
 public:
  enum class Step { Entry, End, Damaged };

  CPackerScanner(FILE* file, int32_t startOffset, uint32_t key);

  // The next entry a lookup may find. End: the file ended cleanly on an entry boundary or a
  // count ran out. Damaged: a header cut short, a name of 260 bytes or more, a data size that
  // runs past the end of the file (or beyond the 31 bits of an entry size), a count entry that
  // is not "*=" and a plain decimal number, or a failed move. After End or Damaged every call
  // answers the same again. The file's position is left unspecified.
  Step Next(PackerScanEntry* entry);

 private:
  Step Stop(Step step);
  // The count of a count entry's name, or -1 when the name is not "*=" and a number that fits
  // in 31 bits.
  static int64_t ReadCount(const uint8_t* name, uint32_t length);

  FILE* m_file;
  int64_t m_fileSize = -1;
  int64_t m_next;            // absolute position of the next header
  int64_t m_left = -1;       // entries a count still allows; -1 without a count
  uint8_t m_key[4];
  Step m_stopped = Step::Entry;  // Entry while walking
};
