#pragma once
// The managed world as the game derives it, with the least of the game's operations: the
// pointer, zoom and display-mode calls are logged ("Game.PointerDown(200,100)", "Game.Zoom(0.05)",
// "Game.ChangeDisplayMode(1)") so tests can follow what reached the game, and the display-mode
// change answers changeDisplayMode instead of rebuilding a window when fakeDisplayMode is set.
#include <string>

#include "ManagedWorld/ManagedWorld.h"

namespace test {

class TestManagedWorld : public CManagedWorld {
 public:
  void OnPreLoad(int32_t value) override;
  TResult LoadOptions(const char16_t* appName, const char16_t* dataFolder, uint8_t switchA,
                      uint8_t switchB) override;
  TResult SaveOptions() override;
  void OnPointerDown(float x, float y, int32_t unused) override;
  void OnPointerMove(float x, float y, int32_t unused) override;
  void OnPointerCancel(float x, float y, int32_t unused) override;
  void OnPointerUp(float x, float y, int32_t unused) override;
  void OnPinch() override;
  void OnZoom(float step) override;
  TResult ChangeDisplayMode(const char16_t* className, const char16_t* appName, uint8_t fullScreen,
                            platform::HMENU menu) override;

  bool fakeDisplayMode = true;
  TResult changeDisplayMode = RESULT_OK;
};

}  // namespace test
