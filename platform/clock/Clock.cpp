/*
 * Implements the clock over CLOCK_MONOTONIC and nanosleep. Counter and tick count derive from the
 * same nanosecond reading, and a replaceable pointer decides which clock the header's free
 * functions reach.
 */
#include "platform/clock/Clock.h"

#include <cerrno>
#include <ctime>

namespace platform {
namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;

int64_t MonotonicNanoseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

class MonotonicClock final : public Clock {
 public:
  bool QueryCounter(int64_t* counter) override {
    *counter = MonotonicNanoseconds();
    return true;
  }
  bool QueryFrequency(int64_t* countsPerSecond) override {
    *countsPerSecond = kNanosecondsPerSecond;
    return true;
  }
  // The cast keeps the low 32 bits, so the count wraps to 0 after 2^32 ms, about 49.7 days.
  uint32_t TickCount() override { return static_cast<uint32_t>(MonotonicNanoseconds() / 1000000); }
  void Sleep(uint32_t milliseconds) override {
    timespec duration{static_cast<time_t>(milliseconds / 1000),
                      static_cast<long>(milliseconds % 1000) * 1000000};
    // A signal ends nanosleep early with the remaining time written back to duration, so the loop
    // sleeps just the rest.
    while (nanosleep(&duration, &duration) != 0 && errno == EINTR) {
    }
  }
};

MonotonicClock g_systemClock;
Clock* g_currentClock = &g_systemClock;

}  // namespace

Clock& SystemClock() { return g_systemClock; }
Clock& CurrentClock() { return *g_currentClock; }
void SetCurrentClock(Clock* clock) { g_currentClock = clock ? clock : &g_systemClock; }

}  // namespace platform
