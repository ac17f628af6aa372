#include "TarnelUtils/TimerFactor.h"

#include "platform/clock/Clock.h"

TResult CTimerFactor::Start() {
  int64_t counter = 0;
  int64_t frequency = 0;
  if (!platform::QueryPerformanceCounter(&counter) || !platform::QueryPerformanceFrequency(&frequency) ||
      frequency <= 0) {
    return RESULT_FAILED;
  }
  m_lastCounter = counter;
  m_frequency = frequency;
  return RESULT_OK;
}

TResult CTimerFactor::Update() {
  int64_t now = 0;
  // Not started, or the counter cannot be read: the factor keeps the last frame's value.
  if (m_frequency <= 0 || !platform::QueryPerformanceCounter(&now)) return RESULT_OK;
  // A counter that went backwards has wrapped: count from its new origin.
  const int64_t elapsed = now < m_lastCounter ? now : now - m_lastCounter;
  *m_pTimeFactor = static_cast<double>(elapsed) / (static_cast<double>(m_frequency) * (1.0 / 30.0));
  m_lastCounter = now;
  return RESULT_OK;
}
