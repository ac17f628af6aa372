#pragma once
// The high-resolution counter, the millisecond tick count and Sleep, behind a clock that tests
// replace with one they drive.
#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Both answer false when the machine has no high-resolution counter.
  virtual bool QueryCounter(int64_t* counter) = 0;
  virtual bool QueryFrequency(int64_t* countsPerSecond) = 0;
  virtual uint32_t TickCount() = 0;
  virtual void Sleep(uint32_t milliseconds) = 0;
};

// The monotonic system clock (nanosecond counter).
Clock& SystemClock();

// The clock every caller uses; the system clock unless a test installed another.
Clock& CurrentClock();
// Installs a clock (not owned); null restores the system clock.
void SetCurrentClock(Clock* clock);

inline bool QueryPerformanceCounter(int64_t* counter) { return CurrentClock().QueryCounter(counter); }
inline bool QueryPerformanceFrequency(int64_t* frequency) {
  return CurrentClock().QueryFrequency(frequency);
}
inline uint32_t GetTickCount() { return CurrentClock().TickCount(); }
inline void Sleep(uint32_t milliseconds) { CurrentClock().Sleep(milliseconds); }

}  // namespace platform
