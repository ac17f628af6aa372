/*
 * Compares the generator with std::mt19937, checks how a seed of 0 is replaced by a value from the
 * fake clock, and covers states that were never seeded or have a bad index.
 */
#include "TarnelUtils/UtilsRandom.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "support/FakeClock.h"

namespace {

TEST(UtilsRandom, GivesThePublishedSequenceForEverySeed) {
  // Zero is left out because SeedRandom does not use it as a seed but takes one from the tick
  // count.
  for (uint32_t seed : {5489u, 1u, 19650218u, 0x80000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(seed);
    RandomState state{};
    SeedRandom(&state, seed);
    std::mt19937 reference(seed);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(reference(), NextRandom(&state)) << "draw " << i;
  }
}

TEST(UtilsRandom, ReferenceSeedReachesThePublishedTenThousandthValue) {
  RandomState state{};
  SeedRandom(&state, 5489);
  uint32_t value = 0;
  for (int i = 0; i < 10000; ++i) value = NextRandom(&state);
  EXPECT_EQ(4123659995u, value);
}

TEST(UtilsRandom, SeedZeroTakesTheSeedFromTheTickCount) {
  test::FakeClock clock;
  std::set<int> seeds;
  for (uint32_t ticks : {0u, 1u, 1000u, 123456789u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(ticks);
    clock.ticks = ticks;
    const int fromTime = RandomFromTime();
    EXPECT_GE(fromTime, 0);
    EXPECT_LE(fromTime, 32767);
    EXPECT_EQ(fromTime, RandomFromTime());  // the same tick count, the same value
    seeds.insert(fromTime);

    RandomState fromZero{};
    RandomState explicitSeed{};
    SeedRandom(&fromZero, 0);
    SeedRandom(&explicitSeed, static_cast<uint32_t>(fromTime));
    // 700 draws go past the 624 words of one generation, so the regenerated state is compared too.
    for (int i = 0; i < 700; ++i) ASSERT_EQ(NextRandom(&explicitSeed), NextRandom(&fromZero));
  }
  EXPECT_GT(seeds.size(), 3u);
}

TEST(UtilsRandom, AnUnseededStateDrawsZeroAndABadIndexRegenerates) {
  RandomState zero{};
  for (int i = 0; i < 1300; ++i) ASSERT_EQ(0u, NextRandom(&zero));

  RandomState state{};
  SeedRandom(&state, 42);
  // An index beyond the state forces a regeneration, as right after seeding; the first draw
  // therefore matches and leaves the index at 1.
  state.index = 0xFFFF;
  std::mt19937 reference(42);
  EXPECT_EQ(reference(), NextRandom(&state));
  EXPECT_EQ(1, state.index);
}

}  // namespace
