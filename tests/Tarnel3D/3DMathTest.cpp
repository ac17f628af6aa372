/*
 * Checks the vector and matrix arithmetic of C3DMath in two ways. MathTest uses small inputs whose
 * results can be worked out by hand, and MathRandomTest derives from it to check properties over
 * rounds of random matrices. Two conventions run through both: points are row vectors, so the left
 * matrix of a product acts first, and the in-place scale, translate and rotate methods put their
 * own matrix on the left. Many calls pass one object as input and output, which works only if the
 * method reads its inputs before it overwrites them.
 */
#include "Tarnel3D/3DMath.h"
#include "MathExpectations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using test::ExpectNearMatrix;
using test::ExpectNearVector;
using test::ExpectSameMatrix;
using test::Identity;
using test::kHalfPi;
using test::kPi;


class MathTest : public ::testing::Test {
 protected:
  C3DMath math;
};

// A vector of length zero has no direction and stays zero, where a plain division would give NaN.
// For (3, 0, 4) the length is 5, hence (0.6, 0, 0.8).
TEST_F(MathTest, VectorOperationsHandleZeroLengthsAndAliasedOutputs) {
  C3DVector3 v(0.0f, 0.0f, 0.0f);
  math.Vec3Normalize(&v, &v);
  ExpectNearVector({0, 0, 0}, v, 0.0f);
  v = C3DVector3(3.0f, 0.0f, 4.0f);
  EXPECT_EQ(&v, math.Vec3Normalize(&v, &v));
  ExpectNearVector({0.6f, 0.0f, 0.8f}, v, 1e-7f);

  C3DVector2 flat = {0.0f, 0.0f};
  math.Vec2Normalize(&flat, &flat);
  EXPECT_EQ(0.0f, flat.x);
  EXPECT_EQ(0.0f, flat.y);
  flat = {-3.0f, 4.0f};
  EXPECT_FLOAT_EQ(5.0f, math.Vec2Length(&flat));
  math.Vec2Normalize(&flat, &flat);
  EXPECT_FLOAT_EQ(-0.6f, flat.x);
  EXPECT_FLOAT_EQ(0.8f, flat.y);

  // Cross products whose output is also an input; the second form is the same product.
  C3DVector3 a(1.0f, 2.0f, 3.0f);
  C3DVector3 b(4.0f, 5.0f, 6.0f);
  EXPECT_EQ(32.0f, math.Vec3Dot(&a, &b));
  C3DVector3 other;
  // This call has to come first, since the next one overwrites b. The x part is 2 x 6 - 3 x 5 =
  // -3; y and z of the second call would go wrong if b.x were stored before they are computed.
  math.Vec3Cross2(&other, &a, &b);
  ExpectNearVector({-3, 6, -3}, other, 0.0f);
  math.Vec3Cross(&b, &a, &b);
  ExpectNearVector({-3, 6, -3}, b, 0.0f);
}

TEST_F(MathTest, ClampRaisesToMinimumThenLowersToMaximum) {
  const C3DVector3 max(1.0f, 1.0f, 0.0f);
  const C3DVector3 min(-1.0f, -1.0f, 5.0f);  // z: min above max, so max wins
  // The order of the two steps shows in z, where min is 5 and max is 0: 2 is raised to 5, then
  // lowered to 0. Note that the calls take max before min.
  struct Case {
    C3DVector3 in, expected;
  } cases[] = {
      {{0.5f, -0.5f, 2.0f}, {0.5f, -0.5f, 0.0f}},
      {{-3.0f, 3.0f, -9.0f}, {-1.0f, 1.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    C3DVector3 v = c.in;
    math.Vec3ClampInPlace(&v, &max, &min);
    ExpectNearVector(c.expected, v, 0.0f);
    C3DVector3 copy;
    math.Vec3Clamp(&copy, &c.in, &max, &min);
    ExpectNearVector(c.expected, copy, 0.0f);
  }
  // The output may be one of the bounds.
  C3DVector3 bound = max;
  const C3DVector3 in(-3.0f, 0.5f, 2.0f);
  // The output is also the upper bound, so each component of the bound must be read before its
  // result is stored.
  math.Vec3Clamp(&bound, &in, &bound, &min);
  ExpectNearVector({-1.0f, 0.5f, 0.0f}, bound, 0.0f);
}

TEST_F(MathTest, TransformsUseRowVectorsWithTranslationInRowThree) {
  C3DMatrix m;
  for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(i + 1);
  const C3DVector3 p(1.0f, 2.0f, 3.0f);
  C3DVector3 out;
  // With elements 1 to 16, x = 1 x 1 + 2 x 5 + 3 x 9 + 13 = 51: the point runs down a column and
  // row 3 is added once.
  math.TransformPoint(&out, &p, &m);
  ExpectNearVector({51, 58, 65}, out, 0.0f);
  math.TransformPointXYZ(&out, 1.0f, 2.0f, 3.0f, &m);
  ExpectNearVector({51, 58, 65}, out, 0.0f);
  EXPECT_EQ(65.0f, math.TransformDepth(&p, &m));
  EXPECT_EQ(65.0f, math.TransformDepthXYZ(1.0f, 2.0f, 3.0f, &m));

  C3DVector4 v = {1.0f, 2.0f, 3.0f, 2.0f};
  // Here w = 2 counts the translation row twice: x = 1 + 10 + 27 + 2 x 13 = 64. The fourth column
  // gives w = 4 + 16 + 36 + 32 = 88.
  math.Vec4Transform(&v, &v, &m);
  EXPECT_EQ(64.0f, v.x);
  EXPECT_EQ(72.0f, v.y);
  EXPECT_EQ(80.0f, v.z);
  EXPECT_EQ(88.0f, v.w);
}

TEST_F(MathTest, IdentityAndEqualityAreExact) {
  C3DMatrix m = Identity();
  EXPECT_EQ(1, math.MatrixIsIdentity(&m));
  // Values are compared as floats, not as bits, so -0 equals 0. There is no tolerance either:
  // 1.0000001 is the next float above 1 and already fails.
  m.m[1] = -0.0f;
  EXPECT_EQ(1, math.MatrixIsIdentity(&m));
  m.m[0] = 1.0000001f;
  EXPECT_EQ(0, math.MatrixIsIdentity(&m));
  m = Identity();
  m.m[15] = 0.0f;
  EXPECT_EQ(0, math.MatrixIsIdentity(&m));
  math.ResetMatrix(&m);
  EXPECT_EQ(1, math.MatrixIsIdentity(&m));

  C3DMatrix other = Identity();
  EXPECT_EQ(1, math.MatrixEqual(&m, &other));
  other.m[7] = 1e-30f;
  EXPECT_EQ(0, math.MatrixEqual(&m, &other));
  // NaN is unequal to itself, so even a matrix compared with itself is not equal; a shortcut on
  // equal pointers would break this.
  other.m[7] = NAN;
  EXPECT_EQ(0, math.MatrixEqual(&other, &other));
}

TEST_F(MathTest, DeterminantIsTheFullFourByFourOne) {
  // The inputs are small whole numbers and halves, which floats hold exactly, so the results are
  // compared without tolerance. In the perspective case the lower right 2 x 2 block decides: 2 x 0
  // - 1 x (-3) = 3. In the affine one it is (1 x 4 - 2 x 3) x 2 = -4.
  struct Case {
    float m[16];
    float determinant;
  } cases[] = {
      {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1.0f},
      {{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 5}, 120.0f},
      {{0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, -1.0f},
      // A perspective projection: column 3 is not (0, 0, 0, 1).
      {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 1, 0, 0, -3, 0}, 3.0f},
      // Affine with a translation: the upper 3 x 3 block decides.
      {{1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 2, 0, 7, 8, 9, 1}, -4.0f},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 0.0f},
      {{2, 1, 0, 3, 1, 3, 2, 0, 0, 1, 4, 1, 3, 0, 1, 2}, -72.0f},
      {{1, -2, 3, 0.5f, 0, 4, -1, 2, 2, 1, 1, -3, -1, 0, 2, 1}, 79.5f},
  };
  for (const Case& c : cases) {
    C3DMatrix m;
    for (int i = 0; i < 16; ++i) m.m[i] = c.m[i];
    EXPECT_EQ(c.determinant, math.MatrixDeterminant(&m));
  }
}

TEST_F(MathTest, MatrixEdgeCases) {
  // Squaring in place uses the values on entry.
  C3DMatrix m = Identity();
  m.m[1] = 2.0f;
  m.m[12] = 3.0f;
  // By hand: element 1 is 1 x 2 + 2 x 1 = 4, element 12 is 3 x 1 + 1 x 3 = 6 and element 13 is 3 x
  // 2 = 6. A result stored too early would spoil the later ones.
  math.MatrixMultiply(&m, &m, &m);
  C3DMatrix square = Identity();
  square.m[1] = 4.0f;
  square.m[12] = 6.0f;
  square.m[13] = 6.0f;
  ExpectSameMatrix(square, m);

  // Scaling pre-multiplies: the translation stays, row 0 doubles.
  m = Identity();
  m.m[1] = 3.0f;
  m.m[12] = 5.0f;
  math.ScaleXYZ(&m, 2.0f, 1.0f, 1.0f);
  EXPECT_EQ(2.0f, m.m[0]);
  EXPECT_EQ(6.0f, m.m[1]);
  EXPECT_EQ(5.0f, m.m[12]);
  EXPECT_EQ(0.0f, m.m[13]);

  // Translating pre-multiplies: a move along local X follows row 0.
  m = {};
  m.m[1] = 1.0f;
  m.m[4] = -1.0f;
  m.m[10] = m.m[15] = 1.0f;
  m.m[12] = 7.0f;
  // Row 0 is (0, 1, 0) and row 1 is (-1, 0, 0), so a step along local X raises y and one along
  // local Y lowers x. The three calls below lead from (7, 1, 0) to (7, 2, 0), (5, 2, 0) and (5, 2,
  // 3).
  math.TranslateXYZ(&m, 1.0f, 0.0f, 0.0f);
  ExpectNearVector({7, 1, 0}, {m.m[12], m.m[13], m.m[14]}, 0.0f);
  math.TranslateX(&m, 1.0f);
  math.TranslateY(&m, 2.0f);
  math.TranslateZ(&m, 3.0f);
  ExpectNearVector({5, 2, 3}, {m.m[12], m.m[13], m.m[14]}, 0.0f);

  // Inverting a scale of 2 with translation (4, 0, 0).
  m = Identity();
  math.Scale(&m, 2.0f);
  math.SetTranslationXYZ(&m, 4.0f, 0.0f, 0.0f);
  float reciprocal = 0.0f;
  C3DMatrix inverse;
  // The second output is 1 / determinant, here 1 / (2 x 2 x 2) = 0.125. The inverse halves, so its
  // translation is -4 x 0.5 = -2.
  math.MatrixInverse(&inverse, &reciprocal, &m);
  EXPECT_EQ(0.125f, reciprocal);
  math.MatrixInvert(&m);
  ExpectSameMatrix(inverse, m);
  C3DVector3 scale, translation;
  math.GetScale(&scale, &m);
  math.GetTranslation(&translation, &m);
  ExpectNearVector({0.5f, 0.5f, 0.5f}, scale, 0.0f);
  ExpectNearVector({-2, 0, 0}, translation, 0.0f);

  // Removing scale: a zero axis row resets all three to the identity rows.
  m = Identity();
  math.ScaleXYZ(&m, 3.0f, 0.0f, 2.0f);
  // Turning about Y mixes rows 0 and 2 only, so row 1 is still zero when the scale is removed. The
  // translation survives the reset.
  math.RotateY(&m, 0.5f);
  math.SetTranslationXYZ(&m, 1.0f, 2.0f, 3.0f);
  math.MatrixRemoveScale(&m);
  C3DMatrix expected = Identity();
  expected.m[12] = 1.0f;
  expected.m[13] = 2.0f;
  expected.m[14] = 3.0f;
  ExpectSameMatrix(expected, m);
  // Otherwise each row keeps its direction at unit length.
  const C3DVector3 factors(3.0f, 0.5f, 2.0f);
  // The matrix now holds no rotation, so these rows are a pure turn by 0.3 times the factors; once
  // the scale is gone, element 5 must be cos(0.3) again.
  math.RotateX(&m, 0.3f);
  math.ScaleVector(&m, &factors);
  math.MatrixRemoveScale(&m);
  math.GetScale(&scale, &m);
  ExpectNearVector({1, 1, 1}, scale, 1e-6f);
  EXPECT_NEAR(std::cos(0.3f), m.m[5], 1e-6f);
  EXPECT_EQ(1.0f, m.m[12]);

  // Transposing in place.
  for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(i);
  // Element 1 takes the old element 4 and element 12 the old element 3. Each pair must be swapped
  // through a copy, or one value of it is lost.
  math.MatrixTranspose(&m, &m);
  EXPECT_EQ(4.0f, m.m[1]);
  EXPECT_EQ(1.0f, m.m[4]);
  EXPECT_EQ(3.0f, m.m[12]);
  EXPECT_EQ(15.0f, m.m[15]);
}

TEST_F(MathTest, RotationsTurnPointsTheDocumentedWay) {
  // A positive quarter turn takes Y to Z about X, Z to X about Y, and X to Y about Z. The Full
  // variants are tried on the other axis of the same plane, where the sign changes.
  struct Case {
    C3DMatrix* (C3DMath::*rotate)(C3DMatrix*, float);
    C3DVector3 point, expected;
  } cases[] = {
      {&C3DMath::RotateX, {0, 1, 0}, {0, 0, 1}},     {&C3DMath::RotateY, {0, 0, 1}, {1, 0, 0}},
      {&C3DMath::RotateZ, {1, 0, 0}, {0, 1, 0}},     {&C3DMath::RotateXFull, {0, 0, 1}, {0, -1, 0}},
      {&C3DMath::RotateYFull, {1, 0, 0}, {0, 0, -1}}, {&C3DMath::RotateZFull, {0, 1, 0}, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    C3DMatrix m = Identity();
    (math.*c.rotate)(&m, kHalfPi);
    C3DVector3 out;
    math.TransformPoint(&out, &c.point, &m);
    ExpectNearVector(c.expected, out, 1e-6f);
  }
  // Pre-multiplied: the rotation acts before the translation already in the matrix.
  C3DMatrix m = Identity();
  math.SetTranslationXYZ(&m, 10.0f, 0.0f, 0.0f);
  // The point turns to (0, 1, 0) first and then moves to (10, 1, 0). Multiplied on the other side
  // it would move to (11, 0, 0) first and end at (0, 11, 0).
  math.RotateZ(&m, kHalfPi);
  C3DVector3 out;
  math.TransformPointXYZ(&out, 1.0f, 0.0f, 0.0f, &m);
  ExpectNearVector({10, 1, 0}, out, 1e-6f);
}

TEST_F(MathTest, LookAtKeepsPositionAndLeavesStraightUpDegenerate) {
  C3DMatrix m = Identity();
  const C3DVector3 ahead(0.0f, 0.0f, 5.0f);
  math.LookAt(&m, &ahead);
  EXPECT_EQ(1, math.MatrixIsIdentity(&m));

  const C3DVector3 above(0.0f, 7.0f, 0.0f);
  // Aimed along Y, the Z row still gets its direction, but rows 0 and 1 come out as zero, so the
  // result is not a rotation and cannot be inverted.
  math.LookAtSwapped(&m, &above);
  for (int i : {0, 1, 2, 4, 5, 6}) EXPECT_EQ(0.0f, m.m[i]) << "element " << i;
  ExpectNearVector({0, 1, 0}, {m.m[8], m.m[9], m.m[10]}, 0.0f);

  // From (1, 0, 0) towards (1, 0, -3): looking down -Z turns X to -X; column 3 is untouched.
  m = Identity();
  m.m[3] = 0.25f;
  math.SetTranslationXYZ(&m, 1.0f, 0.0f, 0.0f);
  const C3DVector3 behind(1.0f, 0.0f, -3.0f);
  math.LookAt(&m, &behind);
  C3DVector3 axis;
  ExpectNearVector({-1, 0, 0}, *math.GetAxisX(&axis, &m), 0.0f);
  ExpectNearVector({0, 1, 0}, *math.GetAxisY(&axis, &m), 0.0f);
  ExpectNearVector({0, 0, -1}, *math.GetAxisZ(&axis, &m), 0.0f);
  ExpectNearVector({1, 0, 0}, *math.GetTranslation(&axis, &m), 0.0f);
  EXPECT_EQ(0.25f, m.m[3]);
}

TEST_F(MathTest, MultiplyKeepTranslationRestoresTheOldTranslation) {
  C3DMatrix m = Identity();
  math.Scale(&m, 2.0f);
  math.SetTranslationXYZ(&m, 1.0f, 2.0f, 3.0f);
  C3DMatrix b = Identity();
  math.RotateY(&b, 0.7f);
  math.SetTranslationXYZ(&b, 9.0f, 9.0f, 9.0f);
  C3DMatrix expected;
  // The expected value is the plain product with the translation put back. The 9s in b would show
  // up in row 3 if its translation leaked through.
  math.MatrixMultiply(&expected, &m, &b);
  math.SetTranslationXYZ(&expected, 1.0f, 2.0f, 3.0f);
  math.MultiplyKeepTranslation(&m, &b);
  ExpectSameMatrix(expected, m);
}

// Properties over random matrices; the seed is fixed so that a failure repeats.
class MathRandomTest : public MathTest {
 protected:
  static constexpr int kRounds = 200;

  float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(engine); }

  // Affine: column 3 is (0, 0, 0, 1); well away from singular.
  C3DMatrix RandomAffine() {
    // Draws again until the determinant is beyond 0.5 either way. This keeps its reciprocal below
    // 2, so that rounding errors in the inverse stay small against the tolerance of 1e-4.
    for (;;) {
      C3DMatrix m = Identity();
      for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) m.m[row * 4 + column] = Uniform(-2.0f, 2.0f);
      }
      for (int column = 0; column < 3; ++column) m.m[12 + column] = Uniform(-10.0f, 10.0f);
      if (std::fabs(math.MatrixDeterminant(&m)) > 0.5f) return m;
    }
  }

  C3DMatrix RandomGeneral() {
    C3DMatrix m;
    for (float& value : m.m) value = Uniform(-2.0f, 2.0f);
    return m;
  }

  C3DMatrix Product(const C3DMatrix& a, const C3DMatrix& b) {
    C3DMatrix out;
    math.MatrixMultiply(&out, &a, &b);
    return out;
  }

  // Belongs to the fixture, which is made anew for each test, so every test starts from the same
  // seed whichever tests run before it.
  std::mt19937 engine{20240607u};
};

TEST_F(MathRandomTest, InverseTimesMatrixIsIdentity) {
  for (int round = 0; round < kRounds; ++round) {
    const C3DMatrix m = RandomAffine();
    C3DMatrix inverse;
    float reciprocal = 0.0f;
    math.MatrixInverse(&inverse, &reciprocal, &m);
    // An exact comparison: the inverse must use the same determinant, down to the last bit, as
    // MatrixDeterminant gives.
    EXPECT_EQ(1.0f / math.MatrixDeterminant(&m), reciprocal);
    ExpectNearMatrix(Identity(), Product(inverse, m), 1e-4f);
    ExpectNearMatrix(Identity(), Product(m, inverse), 1e-4f);
    C3DMatrix inPlace = m;
    math.MatrixInvert(&inPlace);
    ExpectSameMatrix(inverse, inPlace);
  }
}

TEST_F(MathRandomTest, MultiplicationWithAliasedOperandsUsesTheValuesOnEntry) {
  for (int round = 0; round < kRounds; ++round) {
    const C3DMatrix a = RandomGeneral();
    const C3DMatrix b = RandomGeneral();
    const C3DMatrix expected = Product(a, b);
    C3DMatrix outIsA = a;
    math.MatrixMultiply(&outIsA, &outIsA, &b);
    ExpectSameMatrix(expected, outIsA);
    C3DMatrix outIsB = b;
    math.MatrixMultiply(&outIsB, &a, &outIsB);
    ExpectSameMatrix(expected, outIsB);
    C3DMatrix all = a;
    math.MatrixMultiply(&all, &all, &all);
    ExpectSameMatrix(Product(a, a), all);

    // The product applies a first.
    const C3DVector4 p = {Uniform(-5, 5), Uniform(-5, 5), Uniform(-5, 5), 1.0f};
    C3DVector4 viaProduct, viaSteps;
    math.Vec4Transform(&viaProduct, &p, &expected);
    // The inner call returns its output, which the outer call then reads and overwrites, so this
    // step also relies on Vec4Transform working in place.
    math.Vec4Transform(&viaSteps, math.Vec4Transform(&viaSteps, &p, &a), &b);
    EXPECT_NEAR(viaSteps.x, viaProduct.x, 1e-3f);
    EXPECT_NEAR(viaSteps.y, viaProduct.y, 1e-3f);
    EXPECT_NEAR(viaSteps.z, viaProduct.z, 1e-3f);
    EXPECT_NEAR(viaSteps.w, viaProduct.w, 1e-3f);
  }
}

TEST_F(MathRandomTest, RotationVariantsAgree) {
  for (int round = 0; round < kRounds; ++round) {
    const C3DMatrix m = RandomAffine();
    const C3DVector3 angles(Uniform(-4, 4), Uniform(-4, 4), Uniform(-4, 4));
    C3DMatrix euler = m;
    math.RotateEuler(&euler, &angles);
    C3DMatrix xyz = m;
    math.RotateXYZ(&xyz, &angles);
    ExpectSameMatrix(euler, xyz);
    C3DMatrix single = m;
    // The innermost call runs first. As each one multiplies on the left, the matrix ends as Rz x
    // Ry x Rx x m, and a point is turned about Z first.
    math.RotateZ(math.RotateY(math.RotateX(&single, angles.x), angles.y), angles.z);
    ExpectSameMatrix(euler, single);
    C3DMatrix full = m;
    math.RotateZFull(math.RotateYFull(math.RotateXFull(&full, angles.x), angles.y), angles.z);
    ExpectSameMatrix(euler, full);
  }
}

TEST_F(MathRandomTest, InPlaceTransformsEqualTheExplicitPreMultiplication) {
  for (int round = 0; round < kRounds; ++round) {
    const C3DMatrix m = RandomAffine();
    const float x = Uniform(-3, 3), y = Uniform(-3, 3), z = Uniform(-3, 3);

    C3DMatrix scale = Identity();
    scale.m[0] = x;
    scale.m[5] = y;
    scale.m[10] = z;
    C3DMatrix scaled = m;
    // The in-place method must give exactly what a full product with an explicit matrix gives, so
    // a shortcut that reorders the sums can fail here.
    ExpectSameMatrix(Product(scale, m), *math.ScaleXYZ(&scaled, x, y, z));

    C3DMatrix translation = Identity();
    translation.m[12] = x;
    translation.m[13] = y;
    translation.m[14] = z;
    C3DMatrix translated = m;
    ExpectSameMatrix(Product(translation, m), *math.TranslateXYZ(&translated, x, y, z));

    // Rz x Ry x Rx x m, each built from the documented elements.
    const float cx = std::cos(x), sx = std::sin(x), cy = std::cos(y), sy = std::sin(y), cz = std::cos(z),
                sz = std::sin(z);
    C3DMatrix rx = Identity(), ry = Identity(), rz = Identity();
    rx.m[5] = cx, rx.m[6] = sx, rx.m[9] = -sx, rx.m[10] = cx;
    ry.m[0] = cy, ry.m[2] = -sy, ry.m[8] = sy, ry.m[10] = cy;
    rz.m[0] = cz, rz.m[1] = sz, rz.m[4] = -sz, rz.m[5] = cz;
    C3DMatrix rotated = m;
    ExpectSameMatrix(Product(rx, m), *math.RotateX(&rotated, x));
    rotated = m;
    ExpectSameMatrix(Product(ry, m), *math.RotateY(&rotated, y));
    rotated = m;
    ExpectSameMatrix(Product(rz, m), *math.RotateZ(&rotated, z));
    const C3DVector3 angles(x, y, z);
    rotated = m;
    ExpectSameMatrix(Product(rz, Product(ry, Product(rx, m))), *math.RotateEuler(&rotated, &angles));
  }
}

}  // namespace
