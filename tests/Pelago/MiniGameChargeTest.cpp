// The solve and skip buttons' charge: counted down frame by frame, charged on the frame that runs
// it out, never from a charge that starts at 0.
#include <gtest/gtest.h>

#include <vector>

#include "Pelago/MiniGameCharge.h"

namespace pelago_test {
namespace {

TEST(MiniGameCharge, ChargesOnTheFrameThatRunsItOut) {
  struct Case {
    const char* name;
    float start;
    float timeFactor;
    int chargedButton;
    int expectedFrame;  // 0: never within the frames run
  };
  const Case cases[] = {
      // Whole minutes at a time factor of 1.0 land exactly on 0.
      {"one minute", 1800.0f, 1.0f, kMiniGameButtonSolveCharged, 1800},
      {"two minutes", 3600.0f, 1.0f, kMiniGameButtonSkipCharged, 3600},
      {"a step past 0", 10.0f, 3.0f, kMiniGameButtonSolveCharged, 4},
      {"half a minute cut to none", 0.0f, 1.0f, kMiniGameButtonSolveCharged, 0},
      {"below 0", -5.0f, 1.0f, kMiniGameButtonSkipCharged, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float running = c.start;
    std::vector<uint8_t> buttons = {1, 0, 0, 1, 0, 1};
    std::vector<uint8_t> expected = buttons;
    int chargedFrame = 0;
    for (int frame = 1; frame <= 4000; ++frame) {
      if (CountDownCharge(&running, c.timeFactor, buttons.data(), c.chargedButton)) {
        EXPECT_EQ(chargedFrame, 0) << "charged again on frame " << frame;
        chargedFrame = frame;
      }
    }
    EXPECT_EQ(chargedFrame, c.expectedFrame);
    if (c.expectedFrame != 0) {
      expected[static_cast<size_t>(c.chargedButton)] = 1;
      expected[static_cast<size_t>(c.chargedButton + 1)] = 0;
      EXPECT_EQ(running, 0.0f);
    } else {
      EXPECT_EQ(running, c.start);
    }
    EXPECT_EQ(buttons, expected);
  }
}

}  // namespace
}  // namespace pelago_test
