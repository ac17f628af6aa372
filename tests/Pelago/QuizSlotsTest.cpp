/*
 * Checks that quiz answers are shuffled into a valid order and that the present ones then end up
 * in fixed slots. ShuffleQuizOrder fills the order from a random state, and ArrangeQuizSlots then
 * rearranges it by which answers are present.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "Pelago/QuizSlots.h"
#include "TarnelUtils/UtilsRandom.h"

namespace {

// Which slots show an answer, once shuffled and arranged, for each set of present answers.
TEST(QuizSlotsTest, PresentAnswersEndInTheSlotsTheirCountUses) {
  std::set<std::array<uint8_t, kQuizSlots>> orders;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    RandomState random{};
    SeedRandom(&random, seed);
    for (uint32_t mask = 0; mask < 16; ++mask) {
      bool present[kQuizSlots];
      size_t count = 0;
      for (size_t a = 0; a < kQuizSlots; ++a) count += (present[a] = (mask >> a & 1u) != 0) ? 1 : 0;
      std::array<uint8_t, kQuizSlots> order{};
      ShuffleQuizOrder(order.data(), &random);
      orders.insert(order);
      // Kept because arranging must change nothing when no answer or every answer is present.
      std::array<uint8_t, kQuizSlots> shuffled = order;
      ArrangeQuizSlots(order.data(), present);
      std::array<uint8_t, kQuizSlots> sorted = order;
      std::sort(sorted.begin(), sorted.end());
      ASSERT_EQ(sorted, (std::array<uint8_t, kQuizSlots>{0, 1, 2, 3})) << "seed " << seed << " mask " << mask;
      uint32_t shown = 0;
      for (size_t slot = 0; slot < kQuizSlots; ++slot) shown |= present[order[slot]] ? 1u << slot : 0u;
      // Indexed by the number present, with bit n for slot n: one answer shows in slot 2, two in
      // slots 1 and 3, three in slots 1 to 3.
      const uint32_t kExpected[] = {0u, 0b0100u, 0b1010u, 0b1110u, 0b1111u};
      EXPECT_EQ(shown, kExpected[count]) << "seed " << seed << " mask " << mask;
      if (count == 0 || count == 4) {
        EXPECT_EQ(order, shuffled);
      }
    }
  }
  // The shuffle really varies: many of the 24 orders come up.
  EXPECT_GT(orders.size(), 12u);
}

TEST(QuizSlotsTest, AGeneratorStuckOnOneValueStillGivesAPermutation) {
  RandomState never{};  // never seeded: draws 0 for ever
  // The nines show that the shuffle fills the array itself.
  uint8_t order[kQuizSlots] = {9, 9, 9, 9};
  ShuffleQuizOrder(order, &never);
  EXPECT_EQ((std::array<uint8_t, kQuizSlots>{order[0], order[1], order[2], order[3]}),
            (std::array<uint8_t, kQuizSlots>{0, 1, 2, 3}));
}

}  // namespace
