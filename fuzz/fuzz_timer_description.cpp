// The timer screen's description over arbitrary bytes, then its profile block read from the same
// bytes. A loaded block gives a state of the timer's, a progress in 0..1 and a time it can show;
// the countdown then runs without the time leaving those bounds.
#include <cmath>
#include <cstdlib>

#include "FuzzGameRecord.h"
#include "Pelago/ScreenLayeredTimer.h"

namespace {

bool Holds(const CScreenLayeredTimer& timer) {
  return timer.m_State >= kTimerShown && timer.m_State <= kTimerVanishing && timer.m_AppearProgress >= 0.0f &&
         timer.m_AppearProgress <= 1.0f && timer.m_Remaining >= 0.0f && std::isfinite(timer.m_Remaining);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CScreenLayeredTimer timer(fuzz::GameRecord(), 0);
  const TResult read = fuzz::ReadFromBytes(data, size, [&timer](CUtilsStream* s) { return timer.ReadReleaseData(s); });
  if (read != RESULT_OK) {
    timer.Release();
    return 0;
  }
  if (fuzz::ReadFromBytes(data, size, [&timer](CUtilsStream* s) { return timer.LoadState(s, 101); }) == RESULT_OK) {
    if (!Holds(timer)) abort();
    for (int frame = 0; frame < 120; ++frame) {
      timer.UpdateCountdown();
      if (!Holds(timer)) abort();
    }
  }
  timer.Release();
  return 0;
}
