#pragma once
// A world with a loaded-or-not Direct3D renderer over the recording back end and a fake clock.
#include <gtest/gtest.h>

#include <memory>

#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D_DX81/3DEngineDX81.h"
#include "platform/d3d8/RecordingBackend.h"
#include "support/FakeClock.h"
#include "support/TestWorld.h"

namespace test {

namespace d3d = platform::d3d8;

class DX81Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    d3d::SetBackend(&backend);
    CWorldData& data = Data();
    data.math = &math;
    data.virtualWidth = 1024;
    data.virtualHeight = 768;
    data.realWidth = 800;
    data.realHeight = 600;
    data.colorDepth = 32;
    data.fieldOfView = 45.0f;
    data.nearDistance = 1.0f;
    data.farDistance = 20000.0f;
    data.nearDistanceScreen = -1000.0f;
    data.farDistanceScreen = 1000.0f;
    data.gammaLevel = 128;
    engine = std::make_unique<C3DEngineDX81>(&data);
    // Meshes reach the renderer through the world, as they do in the game.
    world.m_p3DEngine = engine.get();
  }
  void TearDown() override {
    if (engine != nullptr) engine->Release();
    world.m_p3DEngine = nullptr;
    engine.reset();
    d3d::SetBackend(nullptr);
  }

  CWorldData& Data() { return *world.GetWorldData(); }
  d3d::IDirect3DDevice8* Device() const { return engine->GetDevice()->device; }

  test::FakeClock clock;
  d3d::RecordingBackend backend;
  C3DMath math;
  test::TestWorld world;
  int windowObject = 0;
  platform::HWND window = reinterpret_cast<platform::HWND>(&windowObject);
  std::unique_ptr<C3DEngineDX81> engine;
};

}  // namespace test
