#pragma once
// A microsecond stopwatch over the high-resolution counter.
#include <cstdint>

#include "TarnelUtils/RootObject.h"

class CPerformanceTimer : public CRootObject {
 public:
  // Reads the counter frequency once; 0 when there is no counter.
  CPerformanceTimer();

  void Start();
  // Microseconds from the last Start, exact (rounded down) for any counter frequency; 0 without
  // a counter. A counter that went backwards since Start counts from its new origin.
  int64_t GetElapsedMicroseconds();

 private:
  int64_t m_frequency = 0;
  int64_t m_startCounter = 0;
  int64_t m_stopCounter = 0;
};
