/*
 * Opens an archive and positions its file at the data of an entry found by name. FindPackerEntry
 * narrows the name, keeps a name index beside the open file and falls back to PackerScanLinear
 * when none can be built. Both routes end in Found, which moves the shared file handle and fills
 * the record, so a later successful lookup on the same record replaces the earlier result.
 */
#include "TarnelUtils/UtilsPacker.h"

#include "TarnelUtils/PackerIndex.h"
#include "TarnelUtils/PackerScanner.h"
#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsString.h"
#include "platform/file/FileOpen.h"

namespace {

// The wanted name as the archive stores names: the low byte of each unit. False for an empty
// name or one of 260 units or more.
bool NarrowName(const char16_t* name, uint8_t* out, size_t* length) {
  if (name == nullptr || name[0] == 0) return false;
  if (!StringToNarrow(name, reinterpret_cast<char*>(out), kPackerNameUnits)) return false;
  // A unit whose low byte is 0 still counts: the length is the wide name's.
  *length = StringLength(name);
  return true;
}

// A prefix match, not equality: "data" matches a stored "Data.bin", because only the wanted length
// is compared.
bool MatchesNoCase(const uint8_t* stored, size_t storedLength, const uint8_t* wanted, size_t length) {
  if (storedLength < length) return false;
  for (size_t i = 0; i < length; ++i) {
    if (ToLowerAscii(stored[i]) != ToLowerAscii(wanted[i])) return false;
  }
  return true;
}

TResult Found(PackerEntry* entry, const char16_t* name, int64_t dataOffset, uint32_t dataSize) {
  // Seeks first, so a failed seek leaves the previous entry size and name in the record.
  if (fseeko(entry->file, dataOffset, SEEK_SET) != 0) return RESULT_FAILED;
  entry->entrySize = static_cast<int32_t>(dataSize);
  StringCopy(entry->entryName, kPackerNameUnits, name);
  return RESULT_OK;
}

void DropIndex(PackerEntry* entry) {
  delete entry->index;
  entry->index = nullptr;
}

}  // namespace

TResult PackerOpenArchive(PackerEntry* entry, const char16_t* path, int32_t startOffset) {
  if (entry == nullptr) return RESULT_FAILED;
  // Closing first keeps a reused record from leaking its old file and index.
  PackerCloseArchive(entry);
  entry->entrySize = 0;
  entry->entryName[0] = 0;
  entry->startOffset = startOffset;
  if (path == nullptr || startOffset < 0 || !StringCopy(entry->archivePath, kPackerNameUnits, path)) {
    entry->archivePath[0] = 0;
    return RESULT_FAILED;
  }
  entry->file = platform::OpenFile(path, "rb");
  return entry->file != nullptr ? RESULT_OK : RESULT_FAILED;
}

void PackerCloseArchive(PackerEntry* entry) {
  if (entry == nullptr) return;
  if (entry->file != nullptr) fclose(entry->file);
  entry->file = nullptr;
  DropIndex(entry);
}

TResult PackerScanLinear(const char16_t* name, PackerEntry* entry) {
  uint8_t wanted[kPackerNameUnits];
  size_t length;
  if (!NarrowName(name, wanted, &length) || entry == nullptr || entry->file == nullptr) return RESULT_FAILED;
  // Takes the same start offset and key as the index build, so both routes work on the same names.
  CPackerScanner scanner(entry->file, entry->startOffset, kBuildScrambleKey);
  PackerScanEntry scanned;
  while (scanner.Next(&scanned) == CPackerScanner::Step::Entry) {
    if (MatchesNoCase(scanned.name, scanned.nameLength, wanted, length)) {
      return Found(entry, name, scanned.dataOffset, scanned.dataSize);
    }
  }
  return RESULT_FAILED;
}

TResult FindPackerEntry(const char16_t* name, PackerEntry* entry) {
  uint8_t wanted[kPackerNameUnits];
  size_t length;
  if (!NarrowName(name, wanted, &length) || entry == nullptr || entry->file == nullptr) return RESULT_FAILED;
  // An index built for another file or start offset would give wrong positions, so it is dropped
  // here and rebuilt by the next step.
  if (entry->index != nullptr && !entry->index->Describes(entry->file, entry->startOffset)) DropIndex(entry);
  if (entry->index == nullptr) entry->index = CPackerIndex::Build(entry->file, entry->startOffset, kBuildScrambleKey);
  if (entry->index == nullptr) return PackerScanLinear(name, entry);
  int64_t dataOffset;
  uint32_t dataSize;
  // With an index in place its answer is final; a miss starts no scan of the file.
  if (!entry->index->Find(wanted, length, &dataOffset, &dataSize)) return RESULT_FAILED;
  return Found(entry, name, dataOffset, dataSize);
}
