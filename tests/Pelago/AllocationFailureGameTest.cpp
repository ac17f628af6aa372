// The game short of memory, one allocation at a time: each step of the world's load alone (one
// case per step, so each stays short), the options and profile reads and the menu dialog's
// layout. Every failure is answered, nothing is left behind (every renderer list is empty at the
// end, and the sanitizer build finds no leak), and the same operation succeeds with memory back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FaultRun.h"
#include "Menus/MenusManager.h"
#include "Pelago/Menus.h"
#include "Pelago/PelagoWorld.h"
#include "SampleWorld.h"
#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DWorldData.h"
#include "support/Text16.h"

namespace pelago_test {
namespace {

// A world whose load makes one step's allocations fail through the fault run.
class StepArmedWorld : public CPelagoWorld {
 public:
  StepArmedWorld(size_t step, test::FaultRun* fault) : m_step(step), m_fault(fault) {}
  void OnLoadWorldStep(size_t step) override {
    if (step == m_step) m_fault->Arm();
    if (step == m_step + 1) m_fault->Disarm();
  }

 private:
  size_t m_step;
  test::FaultRun* m_fault;
};

class LoadStepShortOfMemory : public SampleWorldFixture, public ::testing::WithParamInterface<size_t> {
 protected:
  CPelagoWorld* MakeWorld() override {
    auto* made = new StepArmedWorld(GetParam(), m_fault);
    if (made != nullptr && (made->GetWorldData() == nullptr || made->GameData() == nullptr)) {
      delete made;
      return nullptr;
    }
    return made;
  }

  test::FaultRun* m_fault = nullptr;
};

TEST_P(LoadStepShortOfMemory, FailsTheStartAndLeavesNothing) {
  test::ForEveryFailingAllocation([this](test::FaultRun& fault) {
    m_fault = &fault;
    const TResult result = StartWorld();
    fault.Disarm();
    fault.ExpectLoad(result);
    EXPECT_TRUE(result == RESULT_OK || result == RESULT_FAILED) << result;
    EXPECT_TRUE(EndWorld());
  });
}

INSTANTIATE_TEST_SUITE_P(Steps, LoadStepShortOfMemory, ::testing::Range<size_t>(0, CPelagoWorld::kLoadWorldSteps));

// The navigation buttons and items a laid-out dialog's panel holds.
std::vector<int32_t> PanelIds(CMenus* menus) {
  std::vector<int32_t> ids;
  if (menus->m_pPanel == nullptr) return ids;
  uint32_t count = 0;
  const MenuItem* items = menus->BuildItems(&count);
  for (uint32_t i = 0; items != nullptr && i < count; ++i) {
    if (menus->m_pPanel->FindById(static_cast<uint32_t>(items[i].id)) != nullptr) ids.push_back(items[i].id);
  }
  for (int32_t id : {995, 996, 997, 998, 999}) {
    if (menus->m_pPanel->FindById(static_cast<uint32_t>(id)) != nullptr) ids.push_back(id);
  }
  return ids;
}

class ReadsShortOfMemory : public SampleWorldFixture {};

TEST_F(ReadsShortOfMemory, FailOrAbsorbAndSucceedWithMemoryBack) {
  ASSERT_EQ(StartWorld(), RESULT_OK);
  ASSERT_EQ(world->OnLoadVirginProfile(1), RESULT_OK);
  Game().ProfileRecords[1].started = 1;
  ASSERT_EQ(world->SaveProfileSlot(1), RESULT_OK);
  ASSERT_EQ(world->SaveOptions(), RESULT_OK);
  const std::u16string dataFolder = test::ToUtf16(data.DataFolder());
  CMenus* menus = world->m_pMenuDialog;
  ASSERT_NE(menus, nullptr);
  menus->Layout(kDialogOptions);
  const std::vector<int32_t> laidOut = PanelIds(menus);
  ASSERT_FALSE(laidOut.empty());

  // Each read armed alone, then again with memory back.
  auto read = [this](TResult (*operation)(CPelagoWorld*, const char16_t*), const char16_t* folder) {
    return [this, operation, folder](test::FaultRun& fault) {
      fault.Arm();
      const TResult result = operation(world, folder);
      fault.Disarm();
      fault.ExpectLoad(result);
      EXPECT_EQ(operation(world, folder), RESULT_OK) << "with memory back";
    };
  };
  test::RunCases({
      {"LoadOptions", read([](CPelagoWorld* w, const char16_t* folder) { return w->LoadOptions(u"Sample", folder, 0, 0); },
                           dataFolder.c_str())},
      {"ProfileSummary", read([](CPelagoWorld* w, const char16_t*) { return w->LoadProfileSlot(1, false); }, nullptr)},
      {"ProfileWholeGame", read([](CPelagoWorld* w, const char16_t*) { return w->LoadProfileSlot(1, true); }, nullptr)},
      // Layout never fails: short of memory it keeps what it built, which then updates and draws.
      {"MenuDialogLayout",
       [&](test::FaultRun& fault) {
         fault.Arm();
         menus->Layout(kDialogOptions);
         fault.Disarm();
         menus->Update();
         menus->Render();
         menus->Layout(kDialogOptions);
         EXPECT_EQ(PanelIds(menus), laidOut) << "with memory back";
       }},
  });
  ASSERT_TRUE(EndWorld());
}

}  // namespace
}  // namespace pelago_test
