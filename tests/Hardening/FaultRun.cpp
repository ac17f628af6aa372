/*
 * Repeats an operation with a different allocation failing in each run, and judges the result by
 * whether that failure was met. ForEveryFailingAllocation makes a FaultRun per number and passes
 * it to the case, which arms, operates, disarms and checks. The checks read m_reached, which
 * Disarm sets, so they belong after it.
 */
#include "FaultRun.h"

#include <gtest/gtest.h>

#include "TarnelUtils/UtilsMemory.h"

namespace test {
namespace {

// No loader of the fixtures here comes near this many allocations; a run past it is a loop.
constexpr uint64_t kMostAllocations = 200000;

}  // namespace

void FaultRun::Arm() {
  MemoryFailNthAllocation(m_failing);
  m_armed = true;
}

void FaultRun::Disarm() {
  if (!m_armed) return;
  // The count is read before the switch is reset below. With m_failing 3, two allocations leave
  // m_reached false and three set it.
  m_reached = m_reached || MemoryAllocationsSinceSwitch() >= m_failing;
  MemoryFailNthAllocation(0);
  m_armed = false;
}

void FaultRun::ExpectLoad(TResult result) const {
  if (!m_reached) {
    EXPECT_EQ(result, RESULT_OK) << "without a failing allocation";
  }
}

void FaultRun::ExpectMade(const void* made, TResult lastResult) const {
  if (!m_reached) {
    EXPECT_NE(made, nullptr) << "without a failing allocation";
  } else if (made == nullptr) {
    EXPECT_EQ(lastResult, RESULT_OUT_OF_MEMORY);
  }
}

void ForEveryFailingAllocation(const std::function<void(FaultRun&)>& run) {
  for (uint64_t failing = 1; failing <= kMostAllocations; ++failing) {
    SCOPED_TRACE(testing::Message() << "allocation " << failing << " failing");
    FaultRun fault(failing);
    run(fault);
    fault.Disarm();
    if (::testing::Test::HasFailure() || !fault.Reached()) return;
  }
  ADD_FAILURE() << "still allocating after " << kMostAllocations << " allocations";
}

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForEveryFailingAllocation(c.run);
  }
}

}  // namespace test
