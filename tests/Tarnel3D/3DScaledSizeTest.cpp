/*
 * Pins how two scaling helpers treat fractions, overflow, negative factors and NaN.
 */
#include "Tarnel3D/3DScaledSize.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(ScaledSize, RoundsDownAndSaturatesToItsType) {
  EXPECT_EQ(ScaledRealSize(1024, 0.78125f), 800);
  EXPECT_EQ(ScaledRealSize(3, 0.5f), 1);
  EXPECT_EQ(ScaledRealSize(65535, 2.0f), 65535);
  EXPECT_EQ(ScaledRealSize(100, -1.0f), 0);
  EXPECT_EQ(ScaledRealSize(100, __builtin_nanf("")), 0);
  EXPECT_EQ(ScaledViewportSize(65535, 1e30f), INT32_MAX);
  EXPECT_EQ(ScaledViewportSize(100, -1.5f), -150);
  EXPECT_EQ(ScaledViewportSize(100, -1e30f), INT32_MIN);
  // Infinity times zero is NaN, so the wider type also maps NaN to 0.
  EXPECT_EQ(ScaledViewportSize(100, __builtin_inff() * 0.0f), 0);
}

}  // namespace
