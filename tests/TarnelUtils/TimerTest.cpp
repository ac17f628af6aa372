/*
 * Checks two timers against a fake clock whose counter and frequency are set by hand, so that
 * every expected result is an exact figure. CTimerFactor writes the time since its last Start or
 * Update into a double owned by the caller, in thirtieths of a second. CPerformanceTimer answers
 * with the whole microseconds since Start and keeps that start for further readings.
 */
#include <gtest/gtest.h>

#include "TarnelUtils/PerformanceTimer.h"
#include "TarnelUtils/TimerFactor.h"
#include "support/FakeClock.h"

namespace {

class TimerTest : public ::testing::Test {
 protected:
  // The timers are not handed this clock, so its fields have to be set before a timer is
  // constructed or started.
  test::FakeClock clock;
};

TEST_F(TimerTest, TimeFactorCountsThirtiethsOfASecond) {
  // All three frequencies divide by 30 without remainder, which makes the counts added below
  // exact.
  for (int64_t frequency : {int64_t{3000}, int64_t{3579545 * 30}, int64_t{1000000000} * 3}) {
    SCOPED_TRACE(frequency);
    clock.frequency = frequency;
    clock.counter = 5000;
    double factor = -1;
    CTimerFactor timer(&factor);
    ASSERT_EQ(RESULT_OK, timer.Start());
    clock.counter += frequency / 30;  // measured from Start
    EXPECT_EQ(RESULT_OK, timer.Update());
    EXPECT_DOUBLE_EQ(1.0, factor);
    // At frequency 3000 this adds 200 counts after the 100 before. The factor is 2.0 and not 3.0
    // because each Update measures from the previous one.
    clock.counter += frequency / 15;
    timer.Update();
    EXPECT_DOUBLE_EQ(2.0, factor);
    timer.Update();
    EXPECT_DOUBLE_EQ(0.0, factor);
  }
}

TEST_F(TimerTest, TimeFactorAfterTheCounterWentBackwardsCountsFromZero) {
  clock.frequency = 3000;
  clock.counter = 90000;
  double factor = 0;
  CTimerFactor timer(&factor);
  ASSERT_EQ(RESULT_OK, timer.Start());
  // A plain difference would give (60 - 90000) / 100 = -899.4. The timer takes the new counter
  // value as the elapsed count instead.
  clock.counter = 60;
  timer.Update();
  EXPECT_DOUBLE_EQ(0.6, factor);  // now / (frequency / 30)
  // The base is now 60, so 100 counts have passed and the normal measuring is back.
  clock.counter = 160;
  timer.Update();
  EXPECT_DOUBLE_EQ(1.0, factor);
}

TEST_F(TimerTest, TimeFactorNeedsAWorkingCounter) {
  double factor = 7;
  CTimerFactor timer(&factor);
  clock.hasCounter = false;
  EXPECT_EQ(RESULT_FAILED, timer.Start());
  clock.hasCounter = true;
  clock.frequency = 0;
  EXPECT_EQ(RESULT_FAILED, timer.Start());
  // Never started: updating leaves the factor alone instead of dividing by zero.
  clock.counter = 100;
  EXPECT_EQ(RESULT_OK, timer.Update());
  EXPECT_EQ(7, factor);
}

TEST_F(TimerTest, PerformanceTimerIsExactForAnyFrequency) {
  // Fractions are cut off, not rounded: 999 counts at 10^9 per second are 0.999 microseconds and
  // give 0.
  struct Case {
    int64_t frequency;
    int64_t counts;
    int64_t microseconds;
  } cases[] = {
      {1000, 1, 1000},
      {1000, 1500, 1500000},
      {3579545, 3579545, 1000000},
      {3579545, 358, 100},  // 100.01 us
      {3579545, 357, 99},   // 99.73 us
      {3579545, 3579545LL * 86400, 86400000000LL},
      {1000000000, 999, 0},
      {1000000000, 123456789, 123456},
      {1000000000, 10000000000000LL, 10000000000LL},  // counts x 10^6 passes 64 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frequency << " " << c.counts);
    clock.frequency = c.frequency;
    // Starting away from zero proves that the result comes from a difference of counters.
    clock.counter = 777;
    CPerformanceTimer timer;
    timer.Start();
    clock.counter += c.counts;
    EXPECT_EQ(c.microseconds, timer.GetElapsedMicroseconds());
  }
}

TEST_F(TimerTest, PerformanceTimerMeasuresTwiceFromOneStart) {
  clock.frequency = 1000;
  clock.counter = 100;
  CPerformanceTimer timer;
  timer.Start();
  clock.counter = 102;
  EXPECT_EQ(2000, timer.GetElapsedMicroseconds());
  // Still measured from 100. Had the first reading restarted the timer, this would give 3000.
  clock.counter = 105;
  EXPECT_EQ(5000, timer.GetElapsedMicroseconds());
}

TEST_F(TimerTest, PerformanceTimerAfterTheCounterWentBackwardsCountsFromZero) {
  clock.frequency = 3579545;
  clock.counter = 9000000;
  CPerformanceTimer timer;
  timer.Start();
  clock.counter = 3579545 / 2;
  EXPECT_EQ(499999, timer.GetElapsedMicroseconds());  // 1789772 counts = 499999.9 us
}

TEST_F(TimerTest, PerformanceTimerWithoutACounterAnswersZero) {
  // The counter is missing only during construction. Its return before Start does not help: the
  // timer goes on answering 0.
  clock.hasCounter = false;
  CPerformanceTimer timer;
  clock.hasCounter = true;
  timer.Start();
  clock.counter = 5000;
  EXPECT_EQ(0, timer.GetElapsedMicroseconds());
}

}  // namespace
