/*
 * Gives a test its own world and a reset recording script; the test calls LoadWorld itself, which
 * registers the recording renderer in the world's module list and checks it before loading, and
 * TearDown releases the world even if it was not loaded.
 */
#pragma once
// A test managed world over the recording renderer, loaded at a 1024 x 768 design size.
#include <gtest/gtest.h>

#include "Tarnel3D/3DViewport.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/ModuleRegistry.h"
#include "support/FakeClock.h"
#include "support/RecordingCapture.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingScript.h"
#include "support/TestManagedWorld.h"

namespace test {

class ManagedWorldFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetScript();
    clock.frequency = 3000;
    clock.counter = 1000;
  }
  void TearDown() override {
    world.Release();
    ResetScript();
  }

  CWorldData& Data() { return *world.GetWorldData(); }

  static platform::HWND FakeWindow() {
    // The address of a static serves as a window handle that is not null and stays the same
    // between calls.
    static int window;
    return reinterpret_cast<platform::HWND>(&window);
  }

  // The window is width x height; the design 1024 x 768.
  TResult LoadWorld(uint16_t width = 1024, uint16_t height = 768, int32_t orientation = kOrientationUpright) {
    if (RegisterRecordingRenderer(&Data().modules) == nullptr) return RESULT_OUT_OF_MEMORY;
    if (Failed(ValidPlatform(kRecordingRendererId, 0, 0, 0, &Data().modules))) return RESULT_FAILED;
    const TResult result = world.Load(FakeWindow(), width, height, 32, 0, 1, 1, orientation, u"data", 1024, 768);
    // Drops the calls recorded while loading, so a test sees just those it causes itself.
    TakeCalls();
    return result;
  }

  FakeClock clock;
  RecordingCapture capture;
  TestManagedWorld world;
};

}  // namespace test
