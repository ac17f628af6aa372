#pragma once
// A parameter store over an entry of an archive.
#include <cstdint>

#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsParameters.h"

class CUtilsParameters_Packer : public CUtilsParameters {
 public:
  // Finds the entry through lookup, reads it from the archive file where the lookup left it and
  // unscrambles it with key. Stays empty when the entry is missing, empty, runs past the file's
  // end or cannot be read or allocated.
  CUtilsParameters_Packer(const char16_t* name, PackerLookup lookup, PackerEntry* record, uint32_t key);
  ~CUtilsParameters_Packer() override;
};
