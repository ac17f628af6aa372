// Projection, unprojection, visibility, angle extraction and the picking tests of the math object.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "Tarnel3D/3DMath.h"
#include "MathExpectations.h"
#include "support/GeneralInverse.h"

namespace {

using test::ExpectNearMatrix;
using test::ExpectNearVector;
using test::ExpectSameMatrix;
using test::Identity;
using test::kHalfPi;
using test::kPi;


// A new fixture, and so a new math object, is made for every test; matrices and vectors live on
// the stack and go in by pointer.
class MathProjectionTest : public ::testing::Test {
 protected:
  C3DMath math;
};

TEST_F(MathProjectionTest, ProjectionMatrices) {
  C3DMatrix m;
  // A 90 degree view gives cot(45) = 1 in elements 0 and 5. Depth runs from -1 to 1 after the
  // divide by w: near 1 and far 3 give element 10 = (3 + 1) / (3 - 1) = 2 and element 14 = -2 x 3
  // x 1 / (3 - 1) = -3. So z = 1 ends at (2 - 3) / 1 = -1 and z = 3 at (6 - 3) / 3 = 1.
  EXPECT_EQ(&m, math.Perspective(&m, kHalfPi, 1.0f, 1.0f, 3.0f));
  C3DMatrix expected = {};
  expected.m[0] = expected.m[5] = 1.0f;
  expected.m[10] = 2.0f;
  expected.m[11] = 1.0f;
  expected.m[14] = -3.0f;
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(expected.m[i], m.m[i]) << "element " << i;
  math.PerspectiveRH(&m, kHalfPi, 1.0f, 1.0f, 3.0f);
  // Looking down -Z flips only the two factors of z, so that w = -z is positive in front of the
  // camera; element 14 keeps its -3.
  expected.m[10] = -2.0f;
  expected.m[11] = -1.0f;
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(expected.m[i], m.m[i]) << "element " << i;
  // The aspect widens x only.
  math.Perspective(&m, kHalfPi, 2.0f, 1.0f, 3.0f);
  EXPECT_FLOAT_EQ(0.5f, m.m[0]);
  EXPECT_FLOAT_EQ(1.0f, m.m[5]);

  // Orthographic: the depth term sits in element 11 and nothing is centred.
  EXPECT_EQ(&m, math.Ortho(&m, 0.0f, 800.0f, 600.0f, 0.0f, -1000.0f, 1000.0f));
  expected = {};
  // Width 800 gives 2 / 800. The bounds 600 and 0 give y the factor 2 / (0 - 600), which turns it
  // over. Depth spans 2000, hence 1 / 2000 and 1000 / 2000 = 0.5.
  expected.m[0] = 0.0025f;
  expected.m[5] = -1.0f / 300.0f;
  expected.m[10] = 0.0005f;
  expected.m[11] = 0.5f;
  expected.m[15] = 1.0f;
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(expected.m[i], m.m[i]) << "element " << i;

  C3DMatrix first, second;
  EXPECT_EQ(RESULT_OK, math.ScreenMatrices(&first, &second, 800, 600));
  EXPECT_EQ(0x3efcd6e9u, std::bit_cast<uint32_t>(first.m[0]));
  EXPECT_EQ(0x3edacdadu, std::bit_cast<uint32_t>(first.m[5]));
  EXPECT_EQ(0xbc21d12fu, std::bit_cast<uint32_t>(first.m[12]));
  EXPECT_EQ(0x3f725325u, std::bit_cast<uint32_t>(first.m[13]));
  EXPECT_EQ(0.5f, first.m[10]);
  EXPECT_EQ(0.5f, first.m[14]);
  EXPECT_EQ(1.0f, first.m[15]);
  expected = Identity();
  // Takes 0..1 coordinates to pixels with y turned over: y = 1 becomes -600 + 600 = 0 and y = 0
  // becomes 600.
  expected.m[0] = 800.0f;
  expected.m[5] = -600.0f;
  expected.m[13] = 600.0f;
  EXPECT_EQ(1, math.MatrixEqual(&expected, &second));
}

TEST_F(MathProjectionTest, ProjectMapsToPixelsFromTheTopLeft) {
  const C3DMatrix identity = Identity();
  C3DVector3 out;
  // Odd sizes halve in integers: 801 x 601 has its centre at (400, 601 - 300).
  const C3DVector3 centre(0.0f, 0.0f, 0.5f);
  // The depth is halved and shifted from -1..1 to 0..1: 0.5 x 0.5 + 0.5 = 0.75. With the world
  // matrix below, x becomes 0.5 x 400 + 400 = 600.
  math.Project(&out, 801, 601, &identity, &identity, &centre, nullptr);
  ExpectNearVector({400, 301, 0.75f}, out, 0.0f);
  C3DMatrix world = Identity();
  math.SetTranslationXYZ(&world, 0.5f, 0.0f, 0.0f);
  math.Project(&out, 801, 601, &identity, &identity, &centre, &world);
  ExpectNearVector({600, 301, 0.75f}, out, 0.0f);

  const C3DMatrix zero = {};
  // A zero projection leaves w = 0, which cannot be divided by. The answer is then the fixed (0,
  // 0, -1), whose depth lies outside 0..1.
  math.Project(&out, 800, 600, &identity, &zero, &centre, nullptr);
  ExpectNearVector({0, 0, -1}, out, 0.0f);

  // Both perspectives map the near plane to depth 0 and the far plane to 1; NDC y = +1 is the top.
  C3DMatrix projection;
  // Depth 5 between 1 and 100 lands at 80 / 99.
  constexpr float kDepth5 = 80.0f / 99.0f;
  // At 90 degrees the half height equals the depth, so (0, 5, 5) has NDC y = 1 and lands at 600 -
  // (300 + 300) = 0. Its depth is (101 x 5 - 200) / 99 / 5 = 61 / 99 in NDC, and half of that plus
  // 0.5 is 80 / 99.
  struct Case {
    bool rightHanded;
    C3DVector3 point, expected;
  } cases[] = {
      {false, {0, 0, 1}, {400, 300, 0}},        {false, {0, 0, 100}, {400, 300, 1}},
      {false, {0, 5, 5}, {400, 0, kDepth5}},    {false, {-5, -5, 5}, {0, 600, kDepth5}},
      {true, {0, 0, -1}, {400, 300, 0}},        {true, {0, 0, -100}, {400, 300, 1}},
      {true, {5, 5, -5}, {800, 0, kDepth5}},
  };
  for (const Case& c : cases) {
    if (c.rightHanded) {
      math.PerspectiveRH(&projection, kHalfPi, 1.0f, 1.0f, 100.0f);
    } else {
      math.Perspective(&projection, kHalfPi, 1.0f, 1.0f, 100.0f);
    }
    math.Project(&out, 800, 600, &identity, &projection, &c.point, nullptr);
    ExpectNearVector(c.expected, out, 1e-4f);
  }
}

TEST_F(MathProjectionTest, UnprojectDoesNotFlipY) {
  const C3DMatrix identity = Identity();
  C3DVector3 out;
  const C3DVector3 bottomCentre(400.0f, 0.0f, 0.5f);
  // Here y = 0 / 300 - 1 = -1, so pixel row 0 means the bottom, while Project puts the top there.
  // A caller who feeds one into the other has to flip y in between.
  math.Unproject(&out, 800, 600, &identity, &bottomCentre);
  ExpectNearVector({0, -1, 0}, out, 0.0f);
  const C3DMatrix zero = {};
  math.Unproject(&out, 800, 600, &zero, &bottomCentre);
  ExpectNearVector({0, 0, 0}, out, 0.0f);
}

TEST_F(MathProjectionTest, ProjectThenUnprojectRoundTripsOnceYIsFlipped) {
  constexpr uint32_t kWidth = 800;
  constexpr uint32_t kHeight = 600;
  C3DMatrix view = Identity();
  math.SetTranslationXYZ(&view, 3.0f, 2.0f, -10.0f);
  const C3DVector3 origin(0.0f, 0.0f, 0.0f);
  math.LookAt(&view, &origin);
  // LookAt builds the placement of the camera in the world; the view matrix is the inverse of
  // that.
  math.MatrixInvert(&view);
  C3DMatrix projection;
  math.Perspective(&projection, 0.8f, 4.0f / 3.0f, 1.0f, 100.0f);
  C3DMatrix viewProjection, inverse;
  math.MatrixMultiply(&viewProjection, &view, &projection);
  // Row vectors need the view on the left. The projection makes column 3 of the product differ
  // from (0, 0, 0, 1), so a general 4 x 4 inverse is used.
  ASSERT_TRUE(test::GeneralInverse(viewProjection.m, inverse.m));

  C3DMatrix world = Identity();
  math.RotateY(&world, 0.6f);
  math.Scale(&world, 1.5f);
  math.SetTranslationXYZ(&world, -0.5f, 0.25f, 1.0f);

  std::mt19937 engine(7u);
  std::uniform_real_distribution<float> coordinate(-2.0f, 2.0f);
  for (int round = 0; round < 50; ++round) {
    const C3DVector3 local(coordinate(engine), coordinate(engine), coordinate(engine));
    C3DVector3 point;
    math.TransformPoint(&point, &local, &world);
    C3DVector3 screen;
    math.Project(&screen, kWidth, kHeight, &view, &projection, &local, &world);
    // Points stay within about 6.4 of the origin (2 x sqrt(3) x 1.5 plus the offset of 1.15) and
    // the camera stands 10.6 away, so no point reaches the planes at 1 and 100.
    ASSERT_GT(screen.z, 0.0f);
    ASSERT_LT(screen.z, 1.0f);

    C3DVector3 flipped(screen.x, static_cast<float>(kHeight) - screen.y, screen.z);
    C3DVector3 back;
    math.Unproject(&back, kWidth, kHeight, &inverse, &flipped);
    ExpectNearVector(point, back, 2e-3f);

    // Without the flip the point comes back mirrored in y on the screen.
    math.Unproject(&back, kWidth, kHeight, &inverse, &screen);
    C3DVector3 again;
    math.Project(&again, kWidth, kHeight, &view, &projection, &back, nullptr);
    EXPECT_NEAR(screen.x, again.x, 1e-2f);
    EXPECT_NEAR(static_cast<float>(kHeight) - screen.y, again.y, 1e-2f);
  }
}

TEST_F(MathProjectionTest, SphereVisibility) {
  C3DMatrix projection;
  math.Perspective(&projection, kHalfPi, 1.0f, 1.0f, 100.0f);
  C3DMatrix view = Identity();
  // The side planes lean 45 degrees: (10.5, 0, 10) lies 0.5 / sqrt(2) = 0.35 outside, less than
  // the radius 1, and counts as visible; (20, 0, 10) lies 7.1 outside. At z = 0.5 the centre is
  // 0.5 before the near plane, hidden with radius 0.25 and visible with 0.6.
  struct Case {
    float viewZ;
    C3DVector3 centre;
    float radius;
    uint8_t visible;
  } cases[] = {
      {0, {0, 0, 10}, 1, 1},        {0, {0, 0, -10}, 1, 0},       {0, {20, 0, 10}, 1, 0},
      {0, {10.5f, 0, 10}, 1, 1},    {0, {0, -10.5f, 10}, 1, 1},   {0, {0, 0, 100.5f}, 1, 1},
      {0, {0, 0, 102}, 1, 0},       {0, {0, 0, 0.5f}, 0.25f, 0},  {0, {0, 0, 0.5f}, 0.6f, 1},
      // The view applies before the projection: a camera at z = -20.
      {20, {0, 0, -10}, 1, 1},      {20, {0, 0, -30}, 1, 0},
  };
  for (const Case& c : cases) {
    view.m[14] = c.viewZ;
    EXPECT_EQ(c.visible, math.IsSphereVisible(&view, &projection, &c.centre, c.radius))
        << c.centre.x << " " << c.centre.y << " " << c.centre.z << " r " << c.radius;
  }
}

TEST_F(MathProjectionTest, PointSegmentDistance) {
  // Beyond an end, the end itself is the nearest point: (3, 1, 0) against x = 0..2 gives sqrt(1 +
  // 1). A segment without length counts as a point, hence sqrt(25 + 1).
  struct Case {
    C3DVector3 p, a, b;
    float distance;
  } cases[] = {
      {{0, 1, 0}, {0, 0, 0}, {2, 0, 0}, 1.0f},
      {{0, 1, 0}, {5, 0, 0}, {5, 0, 0}, std::sqrt(26.0f)},
      {{3, 1, 0}, {0, 0, 0}, {2, 0, 0}, std::sqrt(2.0f)},
      {{-1, 1, 0}, {0, 0, 0}, {2, 0, 0}, std::sqrt(2.0f)},
      {{5, 0, 0}, {5, 0, 0}, {5, 0, 0}, 0.0f},
      // On the segment, where rounding leaves a tiny negative square: 0, not a NaN.
      {{0.1f, 0, 0}, {0, 0, 0}, {0.2f, 0, 0}, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(c.distance, math.PointSegmentDistance(&c.p, &c.a, &c.b)) << c.p.x << " " << c.a.x;
  }
}

TEST_F(MathProjectionTest, HeadingAndEulerAngles) {
  // The heading is the direction of the Z row in the XZ plane, x against z, so (1, 0, 1) gives pi
  // / 4. Straight back comes out as -pi, not pi.
  struct Heading {
    C3DVector3 axisZ;
    float angle;
  } headings[] = {
      {{0, 0, 1}, 0.0f},        {{0, 0, -1}, -kPi},          {{1, 0, 1}, kPi / 4},
      {{1, 0, -1}, 3 * kPi / 4}, {{-1, 0, -1}, -3 * kPi / 4}, {{1, 0, 0}, kHalfPi},
  };
  for (const Heading& h : headings) {
    C3DMatrix m = Identity();
    math.SetAxisZ(&m, &h.axisZ);
    EXPECT_FLOAT_EQ(h.angle, math.GetRotationAngle(&m)) << h.axisZ.x << " " << h.axisZ.z;
  }

  // The heading comes off first, so a rotation about Y followed (in the matrix) by one about X or
  // about Z comes apart again.
  struct Euler {
    C3DMatrix* (C3DMath::*second)(C3DMatrix*, float);
    C3DVector3 angles;
  } eulers[] = {
      {&C3DMath::RotateX, {0.4f, -0.7f, 0.0f}},
      {&C3DMath::RotateZ, {0.0f, 2.0f, 1.1f}},
      {&C3DMath::RotateZ, {0.0f, 0.0f, -2.5f}},
  };
  for (const Euler& e : eulers) {
    C3DMatrix m = Identity();
    math.SetTranslationXYZ(&m, 4.0f, 5.0f, 6.0f);
    math.RotateY(&m, e.angles.y);
    (math.*e.second)(&m, e.second == &C3DMath::RotateX ? e.angles.x : e.angles.z);
    // No case expects 9, so an output that is never written fails the comparison.
    float x = 9.0f, y = 9.0f, z = 9.0f;
    math.DecomposeRotation(&m, &x, &y, &z);
    ExpectNearVector(e.angles, {x, y, z}, 1e-5f);
    C3DVector3 angles;
    EXPECT_EQ(&angles, math.GetRotation(&angles, &m));
    ExpectNearVector({x, y, z}, angles, 0.0f);
  }
}

TEST_F(MathProjectionTest, TriangleWindingOnTheXYPlane) {
  const C3DVector3 a(0, 0, 5), b(1, 0, -3), c(0, 1, 2);  // z plays no part
  // The sign of the cross product in XY decides; a, b, c gives 1 x 1 - 0 x 0 = 1. Mode 1 wants it
  // positive and mode 2 zero or negative, so the flat a, a, b fails mode 1 and passes mode 2.
  // Modes 0 and 7 accept what they are given here.
  struct Case {
    const C3DVector3 *p, *q, *r;
    int mode;
    TResult result;
  } cases[] = {
      {&a, &b, &c, 1, RESULT_OK}, {&a, &b, &c, 2, RESULT_FAILED}, {&a, &b, &c, 7, RESULT_OK},
      {&a, &c, &b, 1, RESULT_FAILED}, {&a, &c, &b, 2, RESULT_OK}, {&a, &c, &b, 0, RESULT_OK},
      {&a, &a, &b, 0, RESULT_OK}, {&a, &a, &b, 1, RESULT_FAILED}, {&a, &a, &b, 2, RESULT_OK},
  };
  for (const Case& t : cases) {
    EXPECT_EQ(t.result, math.IsTriangleFacing(t.p, t.q, t.r, nullptr, t.mode)) << "mode " << t.mode;
  }
}

TEST_F(MathProjectionTest, RayHitsTriangleFromEitherSide) {
  const C3DVector3 p0(0, 0, 0), p1(1, 0, 0), p2(0, 1, 0);
  // The distance does not depend on the length of the direction: (0, 0, 2) from z = -5 still gives
  // 5. The hit point is p0 + u x e1 + v x e2, so (0.25, 0.5) on this triangle is u = 0.25, v =
  // 0.5.
  struct Case {
    C3DVector3 origin, direction;
    float distance, u, v;
  } cases[] = {
      // The face's normal e1 x e2 points to +Z.
      {{0, 0, -5}, {0, 0, 2}, 5.0f, 0.0f, 0.0f},          // onto the back
      {{0, 0, 5}, {0, 0, 2}, -5.0f, 0.0f, 0.0f},          // behind the origin still counts
      {{0.25f, 0.5f, 1}, {0, 0, -3}, 1.0f, 0.25f, 0.5f},  // onto the front
      {{0, 0, -5}, {0.25f, 0.25f, 5}, std::sqrt(25.125f), 0.25f, 0.25f},
  };
  for (const Case& c : cases) {
    float u = -1.0f, v = -1.0f;
    EXPECT_FLOAT_EQ(c.distance, math.RayTriangleIntersect(&c.origin, &c.direction, &p0, &p1, &p2, &u, &v));
    EXPECT_FLOAT_EQ(c.u, u);
    EXPECT_FLOAT_EQ(c.v, v);
    EXPECT_FLOAT_EQ(c.distance, math.RayTriangleIntersect(&c.origin, &c.direction, &p0, &p1, &p2, nullptr, nullptr));
  }

  const struct {
    C3DVector3 origin, direction;
  } misses[] = {
      {{0, 0, -5}, {1, 0, 0}},          // parallel to the plane
      {{0, 0, -5}, {0, 0, 0}},          // no direction at all
      {{0.75f, 0.75f, -1}, {0, 0, 1}},  // beyond the long edge
      {{-0.1f, 0.5f, -1}, {0, 0, 1}},   // beside the first corner
      {{0.5f, -0.1f, -1}, {0, 0, 1}},
  };
  for (const auto& miss : misses) {
    // A miss answers 0 and leaves u and v alone, hence the 42 as a marker. The point (0.75, 0.75)
    // misses because u + v = 1.5 exceeds 1, the last two because u or v is negative.
    float u = 42.0f, v = 42.0f;
    EXPECT_EQ(0.0f, math.RayTriangleIntersect(&miss.origin, &miss.direction, &p0, &p1, &p2, &u, &v));
    EXPECT_EQ(42.0f, u);
    EXPECT_EQ(42.0f, v);
  }

  // A triangle so small that its determinant stays below 0.0001 is never hit, even dead centre.
  const C3DVector3 tiny1(0.005f, 0, 0), tiny2(0, 0.005f, 0), origin(0.001f, 0.001f, -1), ahead(0, 0, 1);
  // The two edges give 0.005 x 0.005 = 0.000025, under that limit.
  EXPECT_EQ(0.0f, math.RayTriangleIntersect(&origin, &ahead, &p0, &tiny1, &tiny2, nullptr, nullptr));
}

TEST_F(MathProjectionTest, CircleAgainstTriangle) {
  // Corners are x, y pairs. The circle of radius 0.1 at (1, 1) is 1 away from the nearest edge, so
  // only the inside test can find it, and that test depends on the winding. At (5.5, 0) the
  // nearest corner (4, 0) is 1.5 away, more than the radius.
  struct Case {
    float cx, cy, r;
    float corners[6];
    uint8_t overlap;
  } cases[] = {
      {0, 0, 0, {0, 0, 0, 4, 4, 0}, 1},       // centre on a corner, radius 0
      {4.5f, 0, 1, {0, 0, 4, 0, 0, 4}, 1},    // a corner inside the circle
      {1, 1, 0.1f, {0, 0, 0, 4, 4, 0}, 1},    // centre inside, the winding that is tested
      {1, 1, 0.1f, {0, 0, 4, 0, 0, 4}, 0},    // centre inside, the other winding: not seen
      {2, -0.5f, 1, {0, 0, 4, 0, 0, 4}, 1},   // an edge passes within the radius
      {2, -1.5f, 1, {0, 0, 4, 0, 0, 4}, 0},   // it passes outside
      {5.5f, 0, 1, {0, 0, 4, 0, 0, 4}, 0},    // on the edge's line, beyond its end
  };
  for (const Case& c : cases) {
    const float* k = c.corners;
    EXPECT_EQ(c.overlap, math.CircleTriangleTest(c.cx, c.cy, c.r, k[0], k[1], k[2], k[3], k[4], k[5]))
        << c.cx << " " << c.cy << " r " << c.r;
  }
}

}  // namespace
