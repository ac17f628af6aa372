#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Pelago/SilhouetteMask.h"

namespace {

// A 4 x 2 texture: the bottom row (stored first) has its texel 0 set, the top row its texel 3.
const std::vector<uint32_t> kMask = {1u | 1u << 7};

TEST(SilhouetteMaskTest, CoordinatesSelectTheirTexelBottomRowFirst) {
  const float nan = std::nanf("");
  const struct {
    float u, v;
    bool set;
  } kCases[] = {
      {0.1f, 0.1f, false},  // top row, column 0
      {0.9f, 0.1f, true},   // top row, column 3
      {0.1f, 0.9f, true},   // bottom row, column 0
      {0.6f, 0.9f, false},
      {0.0f, 0.0f, false},  // no coordinates
      {0.0f, 0.9f, true},
      {1.0f, 0.1f, true},   // 1.0 lies in the last column
      {0.1f, 1.0f, true},   // and in the last row, the bottom one
      {1.0f, 1.0f, false},
      {-0.01f, 0.9f, false},
      {0.1f, 1.01f, false},
      {nan, 0.9f, false},
      {0.1f, nan, false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(SilhouetteBitSet(kMask.data(), 1, 4, 2, c.u, c.v), c.set) << c.u << ", " << c.v;
  }
}

TEST(SilhouetteMaskTest, BitsBeyondTheWordsOrAnEmptyMaskAreClear) {
  // 8 x 8 texels need two words; the top row lies in the second.
  const std::vector<uint32_t> full = {~0u, ~0u};
  EXPECT_TRUE(SilhouetteBitSet(full.data(), 2, 8, 8, 0.5f, 0.1f));
  EXPECT_FALSE(SilhouetteBitSet(full.data(), 1, 8, 8, 0.5f, 0.1f));  // short mask
  EXPECT_TRUE(SilhouetteBitSet(full.data(), 1, 8, 8, 0.5f, 0.9f));
  EXPECT_FALSE(SilhouetteBitSet(full.data(), 0, 8, 8, 0.5f, 0.9f));
  EXPECT_FALSE(SilhouetteBitSet(nullptr, 0, 8, 8, 0.5f, 0.9f));
  EXPECT_FALSE(SilhouetteBitSet(full.data(), 2, 0, 8, 0.5f, 0.9f));
  // A huge texture's index is computed without wrapping: far beyond the two words.
  EXPECT_FALSE(SilhouetteBitSet(full.data(), 2, 0x10000, 0x10000, 0.5f, 0.1f));
}

}  // namespace
