#pragma once
// Archives: a plain sequence of entries {uint32 data size, uint32 name length < 260, scrambled
// name, data}, found by FindPackerEntry through the record of one open archive.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "TarnelUtils/UtilsResult.h"

constexpr size_t kPackerNameUnits = 260;

class CPackerIndex;

// One open archive and the entry last found in it. The file handle is shared by everything that
// reads the archive; a lookup leaves it at the found entry's first data byte.
struct PackerEntry {
  FILE* file = nullptr;  // null when the archive is missing
  int32_t startOffset = 0;
  char16_t archivePath[kPackerNameUnits] = {};
  int32_t entrySize = 0;
  char16_t entryName[kPackerNameUnits] = {};
  CPackerIndex* index = nullptr;  // names of the open file, built on first lookup; owned
};

using PackerLookup = TResult (*)(const char16_t* name, PackerEntry* entry);

// Closes whatever the record held, then opens path ("rb") as an archive that begins at
// startOffset and keeps a copy of the path. RESULT_FAILED, with no file in the record, when the
// file cannot be opened, the path has 260 units or more, or startOffset is negative.
TResult PackerOpenArchive(PackerEntry* entry, const char16_t* path, int32_t startOffset);
// Closes the record's file and drops its index. Safe on a record that holds no file.
void PackerCloseArchive(PackerEntry* entry);

// Finds the first entry, in file order, whose name begins with name (ASCII case ignored; each
// unit taken as its low byte). On success the record holds the entry's data size and the wanted
// name, and the file stands at the entry's first data byte. RESULT_FAILED for an empty name, a
// name of 260 units or more, a record without a file, a name that is not there, and a damaged
// header reached before the entry. The first lookup indexes the archive's names; the index is
// rebuilt when the record's file or start offset changes.
TResult FindPackerEntry(const char16_t* name, PackerEntry* entry);

// The same lookup as a walk of the file from the archive's start, without the index: the
// fallback when no index can be built, and the measure the index is held against.
TResult PackerScanLinear(const char16_t* name, PackerEntry* entry);
