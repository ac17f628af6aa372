#pragma once
// The game world: the managed world with everything the game adds to it.
#include "ManagedWorld/ManagedWorld.h"

class CPelagoWorld : public CManagedWorld {
 public:
  void OnPreLoad(int32_t value) override { (void)value; }
  TResult LoadOptions(const char16_t* appName, const char16_t* dataFolder, uint8_t flagA, uint8_t flagB) override;
  TResult SaveOptions() override { return RESULT_OK; }
  void OnPointerDown(float, float, int32_t) override {}
  void OnPointerMove(float, float, int32_t) override {}
  void OnPointerCancel(float, float, int32_t) override {}
  void OnPointerUp(float, float, int32_t) override {}
  void OnPinch() override {}
  void OnZoom(float) override {}
};

// The one game world of the program; null when it cannot be allocated.
CPelagoWorld* CreateWorld();
