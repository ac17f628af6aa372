#pragma once
// The game world with every raw data file it opens read from the fuzz input.
#include <cstddef>
#include <cstdint>

#include "FuzzRawSource.h"
#include "Pelago/PelagoWorld.h"

namespace fuzz {

class InputWorld : public CPelagoWorld {
 public:
  InputWorld(const uint8_t* data, size_t size) : m_source(data, size) {}
  CUtilsStream* OpenRawStream(const char16_t* name, int32_t mode) override { return m_source.OpenRawStream(name, mode); }

 private:
  InputSource m_source;
};

}  // namespace fuzz
