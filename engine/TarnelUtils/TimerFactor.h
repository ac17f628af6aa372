#pragma once
// The frame timer: once per frame it writes the elapsed time of the frame, in thirtieths of a
// second, into the world record's time factor.
#include <cstdint>

#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

class CTimerFactor : public CRootObject {
 public:
  explicit CTimerFactor(double* timeFactor) : m_pTimeFactor(timeFactor) {}

  // Reads the counter and its frequency; RESULT_FAILED without a usable high-resolution counter.
  TResult Start();
  // Measures from the previous Update, or from Start for the first one. Always 0.
  TResult Update();

 private:
  double* m_pTimeFactor;
  int64_t m_frequency = 0;
  int64_t m_lastCounter = 0;
};
