#pragma once
// A parameter store over a whole loose file.
#include <cstdint>

#include "TarnelUtils/UtilsParameters.h"

class CUtilsParameters_File : public CUtilsParameters {
 public:
  // Reads the file whole and unscrambles it with key. Stays empty when the file is missing, empty,
  // larger than the store's size field or cannot be read or allocated.
  CUtilsParameters_File(const char16_t* path, uint32_t key);
  ~CUtilsParameters_File() override;
};
