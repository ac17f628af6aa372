// The Direct3D 8.1 renderer's factories, resource loads and module create function with each
// allocation failing in turn, on a loaded device over the recording back end.
#include <gtest/gtest.h>

#include <memory>

#include "FaultRun.h"
#include "HardeningFixtures.h"
#include "RendererFaultCases.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/DestroyModule.h"
#include "Tarnel3D_DX81/3DEngineDX81.h"
#include "Tarnel3D_DX81/ModuleDX81.h"
#include "TarnelUtils/UtilsMemory.h"
#include "platform/d3d8/RecordingBackend.h"
#include "support/FakeClock.h"
#include "support/RecordingAudioEngine.h"
#include "support/TestWorld.h"

namespace {

namespace d3d = platform::d3d8;

class DX81AllocationFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    test::MakeFixtures();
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
    data.timeFactor = 1.0;
    engine = std::make_unique<C3DEngineDX81>(&data);
    world.m_p3DEngine = engine.get();
    // The videos' sound plays through the recording audio module.
    audio = std::make_unique<test::RecordingAudioEngine>(&data);
    world.m_pAudioEngine = audio.get();
    ASSERT_EQ(engine->Load(window), RESULT_OK);
  }
  void TearDown() override {
    MemoryFailNthAllocation(0);
    world.m_pAudioEngine = nullptr;
    audio->Release();
    audio.reset();
    engine->Release();
    world.m_p3DEngine = nullptr;
    engine.reset();
    d3d::SetBackend(nullptr);
  }

  CWorldData& Data() { return *world.GetWorldData(); }
  C3DEngine* Engine() { return engine.get(); }

  test::FakeClock clock;
  d3d::RecordingBackend backend;
  C3DMath math;
  test::TestWorld world;
  int windowObject = 0;
  platform::HWND window = reinterpret_cast<platform::HWND>(&windowObject);
  std::unique_ptr<C3DEngineDX81> engine;
  std::unique_ptr<test::RecordingAudioEngine> audio;
};

TEST_F(DX81AllocationFailure, EveryFactory) {
  test::RunCases(test::FactoryCases([this] { return Engine(); }, [this] { return &Data(); }));
}

TEST_F(DX81AllocationFailure, LoadsIntoResources) {
  test::RunCases(test::ResourceLoadCases([this] { return Engine(); }));
}

TEST_F(DX81AllocationFailure, ModuleCreateFunction) {
  test::ForEveryFailingAllocation([](test::FaultRun& run) {
    CWorldData fresh{};
    fresh.dataPathLength = -1;
    run.Arm();
    CRootObject* made = CreateRendererDX81(&fresh);
    run.Disarm();
    run.ExpectMade(made, fresh.lastResult);
    // A renderer that was not made publishes no device block.
    EXPECT_EQ(fresh.rendererDevice != nullptr, made != nullptr);
    if (made != nullptr) DestroyModule(made);
    EXPECT_EQ(fresh.rendererDevice, nullptr);
  });
}

}  // namespace
