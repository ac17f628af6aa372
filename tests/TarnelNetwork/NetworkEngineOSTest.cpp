/*
 * Checks how the network engine creates, lists, deletes and releases its five kinds of object, and
 * how it publishes its device word in the world data. Kinds() gives each kind a row of functions,
 * so that one loop puts the same steps to all five. Created objects sit in a list per kind inside
 * the engine until a delete call or Release takes them out. Memory shortage is simulated by a
 * global allocation counter, which the fixture switches off after each test.
 */
#include "TarnelNetwork/NetworkEngineOS.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/NetworkClientTCPBase.h"
#include "Tarnel3D/NetworkClientUDPBase.h"
#include "Tarnel3D/NetworkServerTCPBase.h"
#include "Tarnel3D/NetworkServerUDPBase.h"
#include "TarnelNetwork/CreateNetworkOS.h"
#include "TarnelNetwork/NetworkClientHTTP.h"
#include "TarnelUtils/UtilsMemory.h"

namespace {

// One of the engine's five kinds of object, reached without knowing its type.
struct Kind {
  const char* name;
  // A pointer to member, so a row belongs to no particular engine and can be applied to any of
  // them.
  CFIFOList CNetworkEngine::*list;
  // The type is lost in the void pointer, so the object may only go to destroy of the same row,
  // which casts it back to the type create returned.
  std::function<void*(CNetworkEngine&)> create;
  std::function<TResult(CNetworkEngine&, void*)> destroy;
};

// Built once, on first use. The HTTP client has to stay first, because the release test takes row
// 0 when it creates an object again.
const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"HTTP client", &CNetworkEngine::m_listNertworkClientHTTP,
       [](CNetworkEngine& e) -> void* { return e.CreateClientHTTP(nullptr, nullptr); },
       [](CNetworkEngine& e, void* o) { return e.DeleteClientHTTP(static_cast<CNetworkClientHTTPBase*>(o)); }},
      {"TCP client", &CNetworkEngine::m_listNertworkClientTCP,
       [](CNetworkEngine& e) -> void* { return e.CreateClientTCP(); },
       [](CNetworkEngine& e, void* o) { return e.DeleteClientTCP(static_cast<CNetworkClientTCPBase*>(o)); }},
      {"TCP server", &CNetworkEngine::m_listNertworkServerTCP,
       [](CNetworkEngine& e) -> void* { return e.CreateServerTCP(); },
       [](CNetworkEngine& e, void* o) { return e.DeleteServerTCP(static_cast<CNetworkServerTCPBase*>(o)); }},
      {"UDP client", &CNetworkEngine::m_listNertworkClientUDP,
       [](CNetworkEngine& e) -> void* { return e.CreateClientUDP(); },
       [](CNetworkEngine& e, void* o) { return e.DeleteClientUDP(static_cast<CNetworkClientUDPBase*>(o)); }},
      {"UDP server", &CNetworkEngine::m_listNertworkServerUDP,
       [](CNetworkEngine& e) -> void* { return e.CreateServerUDP(); },
       [](CNetworkEngine& e, void* o) { return e.DeleteServerUDP(static_cast<CNetworkServerUDPBase*>(o)); }},
  };
  return kinds;
}

// GetCount leaves the list without a cursor, so a check that follows has to start again from
// GetHead or GetTail.
size_t Listed(CNetworkEngine& engine, const Kind& kind) { return (engine.*kind.list).GetCount(); }

// An HTTP client that notes how it is given back.
class NotingClient : public CNetworkClientHTTP {
 public:
  // The notes are borrowed and must outlive the client, since its destructor still writes to them.
  NotingClient(CWorldData* world, std::vector<std::string>* notes) : CNetworkClientHTTP(world), notes_(notes) {}
  ~NotingClient() override { notes_->push_back("Delete"); }
  // Does not call the base class; it just records when Release gets here.
  TResult Close() override {
    notes_->push_back("Close");
    return RESULT_OK;
  }

 private:
  std::vector<std::string>* notes_;
};

class NetworkEngineOSTest : public ::testing::Test {
 protected:
  // Also covers a test that an ASSERT left early with a failure still armed, which would otherwise
  // hit the next test.
  void TearDown() override { MemoryFailNthAllocation(0); }

  // The engines are locals of the tests, so they are gone before this member is destroyed.
  std::unique_ptr<CWorldData> data = std::make_unique<CWorldData>();
};

TEST_F(NetworkEngineOSTest, TheBaseEngineMakesAndDeletesNothing) {
  CNetworkEngineOS os(data.get());
  CNetworkEngine base(data.get());
  EXPECT_EQ(base.Load(nullptr), RESULT_OK);
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    EXPECT_EQ(kind.create(base), nullptr);
    EXPECT_EQ(kind.destroy(base, nullptr), RESULT_FAILED);
    // The base engine gets a real object to refuse, made by the other engine, which still lists it
    // afterwards and gives it back in its Release.
    void* object = kind.create(os);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(kind.destroy(base, object), RESULT_FAILED);
    EXPECT_EQ(Listed(os, kind), 1u);
  }
  EXPECT_EQ(base.Release(), RESULT_OK);
  EXPECT_EQ(os.Release(), RESULT_OK);
}

TEST_F(NetworkEngineOSTest, CreatesAtTheTailAndDeletesOnlyWhatItListed) {
  CNetworkEngineOS engine(data.get());
  CNetworkEngineOS other(data.get());
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    void* first = kind.create(engine);
    void* second = kind.create(engine);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // The lists hold bare addresses as integers, hence the cast.
    EXPECT_EQ((engine.*kind.list).GetHead(), reinterpret_cast<uintptr_t>(first));
    EXPECT_EQ((engine.*kind.list).GetTail(), reinterpret_cast<uintptr_t>(second));

    // Null gives RESULT_FAILED, but an object that is not listed gives RESULT_OK. The result
    // therefore does not tell whether anything was deleted, and the counts are checked as well.
    EXPECT_EQ(kind.destroy(engine, nullptr), RESULT_FAILED);
    // Not listed by the other engine: left alone, still listed here and still alive.
    EXPECT_EQ(kind.destroy(other, first), RESULT_OK);
    EXPECT_EQ(Listed(engine, kind), 2u);
    EXPECT_EQ(kind.destroy(engine, first), RESULT_OK);
    EXPECT_EQ(Listed(engine, kind), 1u);
    EXPECT_EQ((engine.*kind.list).GetHead(), reinterpret_cast<uintptr_t>(second));
    // Once deleted it is no longer listed: a second delete touches nothing.
    EXPECT_EQ(kind.destroy(engine, first), RESULT_OK);
    EXPECT_EQ(Listed(engine, kind), 1u);
  }
  EXPECT_EQ(engine.Release(), RESULT_OK);
}

TEST_F(NetworkEngineOSTest, ReleaseGivesBackEveryObjectLeftAndTheEngineGoesOn) {
  CNetworkEngineOS engine(data.get());
  std::vector<std::string> notes;
  for (const Kind& kind : Kinds()) {
    ASSERT_NE(kind.create(engine), nullptr);
    ASSERT_NE(kind.create(engine), nullptr);
  }
  // Put into the list by hand, past CreateClientHTTP. From then on the engine owns it, and the
  // test must not delete it.
  NotingClient* noting = new NotingClient(data.get(), &notes);
  ASSERT_EQ(engine.m_listNertworkClientHTTP.AddTail(reinterpret_cast<uintptr_t>(noting)), RESULT_OK);

  EXPECT_EQ(engine.Release(), RESULT_OK);
  for (const Kind& kind : Kinds()) EXPECT_EQ(Listed(engine, kind), 0u) << kind.name;
  // Released (which closes it) before it is deleted.
  EXPECT_EQ(notes, (std::vector<std::string>{"Close", "Delete"}));

  // An emptied engine can still create and delete without being built anew.
  void* again = Kinds()[0].create(engine);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Kinds()[0].destroy(engine, again), RESULT_OK);
  EXPECT_EQ(engine.Release(), RESULT_OK);
}

TEST_F(NetworkEngineOSTest, OutOfMemoryLeavesNothingListedAndSaysSo) {
  CNetworkEngineOS engine(data.get());
  // The first allocation is the object, the second its list node.
  for (uint64_t failing : {1u, 2u}) {
    for (const Kind& kind : Kinds()) {
      SCOPED_TRACE(std::string(kind.name) + ", allocation " + std::to_string(failing));
      // Without this reset the error left by the previous round would satisfy the check below.
      data->lastResult = RESULT_OK;
      // Armed right before create and disarmed right after it, so that the count covers nothing
      // but create's own allocations.
      MemoryFailNthAllocation(failing);
      EXPECT_EQ(kind.create(engine), nullptr);
      MemoryFailNthAllocation(0);
      EXPECT_EQ(data->lastResult, RESULT_OUT_OF_MEMORY);
      EXPECT_EQ(Listed(engine, kind), 0u);
    }
  }
}

TEST_F(NetworkEngineOSTest, PublishesItsDeviceWordForItsLifetime) {
  auto engine = std::make_unique<CNetworkEngineOS>(data.get());
  ASSERT_EQ(data->networkDevice, &engine->NetworkDevice);
  EXPECT_EQ(*static_cast<int32_t*>(data->networkDevice), 0);
  // A newer engine's word is not withdrawn by the older one.
  auto newer = std::make_unique<CNetworkEngineOS>(data.get());
  // The published address is by now the newer engine's, so a destructor that cleared it
  // unconditionally would fail the next check.
  engine.reset();
  EXPECT_EQ(data->networkDevice, &newer->NetworkDevice);
  newer.reset();
  EXPECT_EQ(data->networkDevice, nullptr);
}

TEST_F(NetworkEngineOSTest, CreateNetworkOSMakesAnUnloadedEngineOrReportsOutOfMemory) {
  CRootObject* module = CreateNetworkOS(data.get());
  ASSERT_NE(module, nullptr);
  auto* engine = dynamic_cast<CNetworkEngineOS*>(module);
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(data->networkDevice, &engine->NetworkDevice);
  // Deleted through the root type, without Load or Release before it. This also withdraws the
  // device word, which the last check relies on.
  delete module;

  // The engine is the first allocation, so nothing is built and no device word may be published.
  MemoryFailNthAllocation(1);
  EXPECT_EQ(CreateNetworkOS(data.get()), nullptr);
  MemoryFailNthAllocation(0);
  EXPECT_EQ(data->lastResult, RESULT_OUT_OF_MEMORY);
  EXPECT_EQ(data->networkDevice, nullptr);
}

}  // namespace
