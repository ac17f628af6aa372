#pragma once
// The least of a game for fuzz targets that need a managed world: none of the game's operations
// does anything.
#include <cstdint>

#include "ManagedWorld/ManagedWorld.h"

namespace fuzz {

class FuzzWorld : public CManagedWorld {
 public:
  void OnPreLoad(int32_t) override {}
  TResult LoadOptions(const char16_t*, const char16_t*, uint8_t, uint8_t) override { return RESULT_OK; }
  TResult SaveOptions() override { return RESULT_OK; }
  void OnPointerDown(float, float, int32_t) override {}
  void OnPointerMove(float, float, int32_t) override {}
  void OnPointerCancel(float, float, int32_t) override {}
  void OnPointerUp(float, float, int32_t) override {}
  void OnPinch() override {}
  void OnZoom(float) override {}
};

}  // namespace fuzz
