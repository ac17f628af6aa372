/*
 * Installs the object as the platform's current clock from construction to destruction, which sets
 * null; while hasCounter is false both queries fail and leave their output untouched.
 */
#include "support/FakeClock.h"

namespace test {

FakeClock::FakeClock() { platform::SetCurrentClock(this); }
FakeClock::~FakeClock() { platform::SetCurrentClock(nullptr); }

bool FakeClock::QueryCounter(int64_t* value) {
  if (!hasCounter) return false;
  *value = counter;
  return true;
}

bool FakeClock::QueryFrequency(int64_t* countsPerSecond) {
  if (!hasCounter) return false;
  *countsPerSecond = frequency;
  return true;
}

}  // namespace test
