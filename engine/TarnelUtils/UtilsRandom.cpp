#include "TarnelUtils/UtilsRandom.h"

#include "platform/clock/Clock.h"

namespace {

constexpr size_t kShiftWords = 397;
constexpr uint32_t kMatrixA = 0x9908B0DF;
constexpr uint32_t kUpperBit = 0x80000000;
constexpr uint32_t kLowerBits = 0x7FFFFFFF;

// The runtime's small generator, seeded with the tick count and drawn once: a linear
// congruential step whose bits 16..30 make the 15-bit value.
int RuntimeRandomFromTicks() {
  const uint32_t seed = platform::GetTickCount();
  const uint32_t next = seed * 214013u + 2531011u;
  return static_cast<int>((next >> 16) & 0x7FFF);
}

void Regenerate(uint32_t* words) {
  for (size_t i = 0; i < kRandomStateWords; ++i) {
    const uint32_t joined = (words[i] & kUpperBit) | (words[(i + 1) % kRandomStateWords] & kLowerBits);
    uint32_t next = words[(i + kShiftWords) % kRandomStateWords] ^ (joined >> 1);
    if (joined & 1) next ^= kMatrixA;
    words[i] = next;
  }
}

}  // namespace

void SeedRandom(RandomState* state, uint32_t seed) {
  if (seed == 0) seed = static_cast<uint32_t>(RuntimeRandomFromTicks());
  state->words[0] = seed;
  for (uint32_t i = 1; i < kRandomStateWords; ++i) {
    const uint32_t previous = state->words[i - 1];
    state->words[i] = 1812433253u * (previous ^ (previous >> 30)) + i;
  }
  state->index = static_cast<uint16_t>(kRandomStateWords);
}

uint32_t NextRandom(RandomState* state) {
  // An index past the end (a record filled from elsewhere) regenerates like the end itself.
  if (state->index >= kRandomStateWords) {
    Regenerate(state->words);
    state->index = 0;
  }
  uint32_t value = state->words[state->index++];
  value ^= value >> 11;
  value ^= (value << 7) & 0x9D2C5680;
  value ^= (value << 15) & 0xEFC60000;
  value ^= value >> 18;
  return value;
}

int RandomFromTime() { return RuntimeRandomFromTicks(); }
