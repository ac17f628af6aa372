#pragma once
// Matrix and vector expectations shared by the math, viewport and mesh tests.
#include <gtest/gtest.h>

#include "Tarnel3D/3DTypes.h"

namespace test {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;

inline C3DMatrix Identity() {
  C3DMatrix m = {};
  m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
  return m;
}

// Element by element with ==, so -0 and +0 count as equal.
inline void ExpectSameMatrix(const C3DMatrix& expected, const C3DMatrix& actual) {
  for (int i = 0; i < 16; ++i) EXPECT_EQ(expected.m[i], actual.m[i]) << "element " << i;
}

inline void ExpectNearMatrix(const C3DMatrix& expected, const C3DMatrix& actual, float tolerance) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(expected.m[i], actual.m[i], tolerance) << "element " << i;
}

inline void ExpectNearVector(const C3DVector3& expected, const C3DVector3& actual, float tolerance) {
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
}

}  // namespace test
