/*
 * Start stores a counter value and each elapsed-time query subtracts it from a fresh reading, so
 * repeated queries all measure from the same Start. An unreadable counter reads as 0.
 */
#include "TarnelUtils/PerformanceTimer.h"

#include <limits>

#include "platform/clock/Clock.h"

namespace {

constexpr int64_t kMicrosecondsPerSecond = 1000000;

int64_t ReadCounter() {
  int64_t counter = 0;
  return platform::QueryPerformanceCounter(&counter) ? counter : 0;
}

}  // namespace

CPerformanceTimer::CPerformanceTimer() {
  if (!platform::QueryPerformanceFrequency(&m_frequency)) m_frequency = 0;
}

void CPerformanceTimer::Start() { m_startCounter = ReadCounter(); }

int64_t CPerformanceTimer::GetElapsedMicroseconds() {
  m_stopCounter = ReadCounter();
  if (m_frequency <= 0) return 0;
  // Scale before dividing, in 128 bits, so that no frequency loses precision or overflows.
  const __int128 stop = m_stopCounter;
  const __int128 counts = m_stopCounter < m_startCounter ? stop : stop - m_startCounter;
  // In 64 bits the product would overflow after about 9.2e12 counts, some two and a half hours at
  // 1 GHz. Ten counts at 3 MHz give 10000000 / 3000000 = 3.
  const __int128 microseconds = counts * kMicrosecondsPerSecond / m_frequency;
  if (microseconds > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
  if (microseconds < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(microseconds);
}
