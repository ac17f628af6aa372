#pragma once
// Runs an operation once for every allocation it makes, with that allocation failing: run N
// fails the Nth allocation through the memory wrappers, counted from Arm. The case arms just
// before the operation (so its own set-up allocates freely), disarms right after, and then checks
// the outcome; the runs end with the first one whose operation never reached its failing
// allocation, which must have succeeded.
#include <cstdint>
#include <functional>
#include <vector>

#include "TarnelUtils/UtilsResult.h"

namespace test {

class FaultRun {
 public:
  explicit FaultRun(uint64_t failing) : m_failing(failing) {}
  ~FaultRun() { Disarm(); }
  FaultRun(const FaultRun&) = delete;
  FaultRun& operator=(const FaultRun&) = delete;

  void Arm();
  void Disarm();
  // Whether the failing allocation was asked for while armed.
  bool Reached() const { return m_reached; }
  uint64_t Failing() const { return m_failing; }

  // An operation that never met its failing allocation succeeded; one that met it may fail
  // (negative) or absorb the failure, and the case checks what it left.
  void ExpectLoad(TResult result) const;
  // The same for a factory, which fails with null and the world's last result 0x80000002.
  void ExpectMade(const void* made, TResult lastResult) const;

 private:
  uint64_t m_failing;
  bool m_armed = false;
  bool m_reached = false;
};

// One case of a table: a name and its run.
struct Case {
  const char* name;
  std::function<void(FaultRun&)> run;
};

// Runs the case for allocation 1, 2, ... until a run no longer reaches its failing allocation,
// stopping early at the first run that records a test failure.
void ForEveryFailingAllocation(const std::function<void(FaultRun&)>& run);
// ForEveryFailingAllocation for each case, named in the failure messages.
void RunCases(const std::vector<Case>& cases);

}  // namespace test
