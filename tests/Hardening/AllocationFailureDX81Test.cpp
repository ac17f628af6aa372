// The Direct3D 8.1 renderer's factories, resource loads and module create function with each
// allocation failing in turn, on a loaded device over the recording back end.
#include <gtest/gtest.h>

#include <memory>

#include "FaultRun.h"
#include "HardeningFixtures.h"
#include "RendererFaultCases.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/DestroyModule.h"
#include "Tarnel3D_DX81/3DEngineDX81.h"
#include "Tarnel3D_DX81/ModuleDX81.h"
#include "Tarnel3D_DX81/DX81Fixture.h"
#include "TarnelUtils/UtilsMemory.h"
#include "support/RecordingAudioEngine.h"

namespace {

// The loaded renderer over the recording back end, with the recording audio module for the
// videos' sound.
class DX81AllocationFailure : public test::DX81Fixture {
 protected:
  void SetUp() override {
    test::MakeFixtures();
    DX81Fixture::SetUp();
    Data().timeFactor = 1.0;
    audio = std::make_unique<test::RecordingAudioEngine>(&Data());
    world.m_pAudioEngine = audio.get();
    ASSERT_EQ(engine->Load(window), RESULT_OK);
  }
  void TearDown() override {
    MemoryFailNthAllocation(0);
    world.m_pAudioEngine = nullptr;
    audio->Release();
    audio.reset();
    DX81Fixture::TearDown();
  }

  C3DEngine* Engine() { return engine.get(); }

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
