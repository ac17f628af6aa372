/*
 * Runs the lookup, then reads entrySize bytes from the position where it left the record's file,
 * which stays open afterwards.
 */
#include "TarnelUtils/UtilsParameters_Packer.h"

CUtilsParameters_Packer::CUtilsParameters_Packer(const char16_t* name, PackerLookup lookup, PackerEntry* record,
                                                 uint32_t key) {
  if (lookup == nullptr || record == nullptr || Failed(lookup(name, record))) return;
  ReadText(record->file, record->entrySize, key);
}

CUtilsParameters_Packer::~CUtilsParameters_Packer() { FreeOwnedText(); }
