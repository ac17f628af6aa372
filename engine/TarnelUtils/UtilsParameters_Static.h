#pragma once
// A parameter store over a copy of a block embedded in the program.
#include <cstdint>

#include "TarnelUtils/UtilsParameters.h"

class CUtilsParameters_Static : public CUtilsParameters {
 public:
  // Copies size bytes of source and unscrambles the copy with key; stays empty when the copy
  // cannot be made.
  CUtilsParameters_Static(const void* source, int32_t size, uint32_t key);
  ~CUtilsParameters_Static() override;
};
