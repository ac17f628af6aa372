#pragma once
// A clock that tests drive by hand; installed for the lifetime of the object.
#include <cstdint>

#include "platform/clock/Clock.h"

namespace test {

class FakeClock final : public platform::Clock {
 public:
  FakeClock();
  ~FakeClock() override;
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  bool QueryCounter(int64_t* counter) override;
  bool QueryFrequency(int64_t* countsPerSecond) override;
  uint32_t TickCount() override { return ticks; }
  void Sleep(uint32_t milliseconds) override { slept += milliseconds; }

  int64_t counter = 0;
  int64_t frequency = 1000000;
  bool hasCounter = true;
  uint32_t ticks = 0;
  uint64_t slept = 0;
};

}  // namespace test
