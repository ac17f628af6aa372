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

// Finds the first entry, in file order, whose name begins with name (ASCII case ignored).
TResult FindPackerEntry(const char16_t* name, PackerEntry* entry);
