#pragma once
// A level without stages of the given type code, for tests that need the story's levels by kind.
#include <cstdint>

#include "Pelago/ScreenLayeredLevelBase.h"

namespace pelago_test {

class TypedLevel : public CScreenLayeredLevelBase {
 public:
  TypedLevel(CWorldData* world, uint16_t index, uint32_t type) : CScreenLayeredLevelBase(world, index) {
    m_TypeCode = type;
  }
  TResult AllocateStages(uint32_t) override { return RESULT_OK; }
  LayeredStage* GetStage(uint32_t) override { return nullptr; }
};

}  // namespace pelago_test
