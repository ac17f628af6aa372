#pragma once
// The world's random numbers: MT19937 over a state that the world record embeds, and a value
// independent of that sequence drawn from the tick count.
#include <cstddef>
#include <cstdint>

constexpr size_t kRandomStateWords = 624;

// All zero (never seeded) draws 0 for ever.
struct RandomState {
  uint32_t words[kRandomStateWords];
  uint16_t index;
};

// Seed 0 stands for a seed taken from the tick count (0..32767), as RandomFromTime gives it.
void SeedRandom(RandomState* state, uint32_t seed);
// The next value of the published MT19937 sequence for the seed.
uint32_t NextRandom(RandomState* state);
// A value in 0..32767 derived from the tick count.
int RandomFromTime();
