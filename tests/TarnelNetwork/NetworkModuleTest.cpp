// The network module as the program carries it: registered in the network row with the "OS"
// descriptor, created and started by the world, and dropped by it when its device is missing.
#include <gtest/gtest.h>

#include "Tarnel3D/3DWorld.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/DestroyModule.h"
#include "TarnelNetwork/CreateNetworkOS.h"
#include "TarnelNetwork/NetworkEngineOS.h"
#include "TarnelUtils/ModuleRegistry.h"
#include "TarnelUtils/UtilsString.h"
#include "TarnelUtils/UtilsTables.h"
#include "support/FakeClock.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingScript.h"
#include "support/TestWorld.h"

namespace {

platform::HWND TestWindow() {
  static int window;
  return reinterpret_cast<platform::HWND>(&window);
}

// An OS network module whose device cannot be started; it has made a client by then.
class MissingDeviceEngine : public CNetworkEngineOS {
 public:
  explicit MissingDeviceEngine(CWorldData* world) : CNetworkEngineOS(world) {}
  static CRootObject* Create(CWorldData* world) { return new MissingDeviceEngine(world); }
  TResult Load(platform::HWND) override {
    CreateClientHTTP(nullptr, nullptr);
    return RESULT_FAILED;
  }
};

// The program entry's registration of the network module.
void RegisterNetwork(ModuleRegistry* registry, ModuleCreateFunction create) {
  ModuleEntry* entry = RegisterModule(MODULE_NETWORK, registry);
  ASSERT_NE(entry, nullptr);
  entry->descriptor = &kNetworkDescriptors[1];
  entry->create = create;
  entry->destroy = &DestroyModule;
}

class NetworkModuleTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ResetScript(); }
  void TearDown() override {
    world.Release();
    test::ResetScript();
  }

  CWorldData& Data() { return *world.GetWorldData(); }

  // Registers the renderer (and the network module when a create function is given), then asks
  // for network id networkId, as the program entry does with 1.
  static TResult Load(test::TestWorld& into, ModuleCreateFunction create, int32_t networkId) {
    ModuleRegistry* registry = &into.GetWorldData()->modules;
    EXPECT_NE(test::RegisterRecordingRenderer(registry), nullptr);
    if (create != nullptr) RegisterNetwork(registry, create);
    EXPECT_EQ(ValidPlatform(test::kRecordingRendererId, 0, 0, networkId, registry), RESULT_OK);
    return into.Load(TestWindow(), 1024, 768, 32, 0, 1, 1, 1, u"data", kWorldSizeFromVirtual, kWorldSizeFromVirtual);
  }
  TResult Load(ModuleCreateFunction create, int32_t networkId) { return Load(world, create, networkId); }

  test::FakeClock clock;
  test::TestWorld world;
};

TEST_F(NetworkModuleTest, TheWorldStartsTheOSModuleItsEntryNames) {
  ASSERT_EQ(Load(&CreateNetworkOS, 1), RESULT_OK);
  const ModuleEntry& selected = Data().modules.selected[MODULE_NETWORK];
  EXPECT_EQ(StringCompare(selected.descriptor->shortName, u"OS"), 0);
  EXPECT_EQ(StringCompare(selected.descriptor->longName, u"Default OS Network"), 0);
  auto* engine = dynamic_cast<CNetworkEngineOS*>(world.m_pNetworkEngine);
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(Data().networkDevice, &engine->NetworkDevice);
  // Left for the world's release to give back.
  ASSERT_NE(engine->CreateClientHTTP(nullptr, nullptr), nullptr);
  ASSERT_NE(engine->CreateServerUDP(), nullptr);

  EXPECT_EQ(world.Release(), RESULT_OK);
  EXPECT_EQ(world.m_pNetworkEngine, nullptr);
  EXPECT_EQ(Data().networkDevice, nullptr);
}

TEST_F(NetworkModuleTest, WithoutANetworkModuleTheWorldRunsWithoutIt) {
  struct Case {
    const char* name;
    bool registered;
    int32_t networkId;
  } cases[] = {
      {"nothing registered", false, 1},
      {"network disabled", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestWorld without;
    ASSERT_EQ(Load(without, c.registered ? &CreateNetworkOS : nullptr, c.networkId), RESULT_OK);
    EXPECT_EQ(without.m_pNetworkEngine, nullptr);
    EXPECT_EQ(without.GetWorldData()->networkDevice, nullptr);
    EXPECT_EQ(without.Frame(), RESULT_OK);
    EXPECT_EQ(without.Release(), RESULT_OK);
  }
}

TEST_F(NetworkModuleTest, AMissingNetworkDeviceLeavesTheWorldRunningWithoutIt) {
  Data().lastResult = RESULT_OK;
  ASSERT_EQ(Load(&MissingDeviceEngine::Create, 1), RESULT_OK);
  EXPECT_EQ(world.m_pNetworkEngine, nullptr);
  EXPECT_NE(world.m_p3DEngine, nullptr);
  EXPECT_EQ(StringCompare(Data().lastError, u"No network device was found"), 0);
  EXPECT_EQ(Data().lastResult, RESULT_OK);
  // The dropped module's device word went with it.
  EXPECT_EQ(Data().networkDevice, nullptr);
  EXPECT_EQ(world.Frame(), RESULT_OK);
}

}  // namespace
