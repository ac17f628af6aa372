// Bounds of positions and texture coordinates, and the ray pick.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "3DObjectTestWorld.h"

namespace {

using test::GroupSpec;

class ObjectQueriesTest : public test::MeshTest {
 protected:
  // Group 0: a triangle list in the plane z = 0 around the origin; group 1: a strip further out
  // whose id makes position 1 draw record 0 again.
  test::RecordingObject* Scene(std::vector<GroupSpec> groups = {}) {
    if (groups.empty()) groups = {{{0, 1, 2}}, {{0, 1, 2, 3}, kPrimitiveTriangleStrip, 3, 0, 0}};
    return BuildMesh({{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}, {4, 4, 4}, {5, 4, 4}, {4, 5, 6}, {5, 5, 6}}, groups);
  }
};

TEST_F(ObjectQueriesTest, AnEmptyMeshHasTheLargestMinimumAndTheSmallestPositiveMaximum) {
  test::RecordingObject* mesh = NewMesh();
  ASSERT_EQ(mesh->Create(1, 0, 0), RESULT_OK);
  C3DVector3 minimum, maximum;
  EXPECT_EQ(mesh->GetBoundingBox(&minimum, &maximum, 0), RESULT_OK);
  EXPECT_EQ(minimum.x, FLT_MAX);
  EXPECT_EQ(minimum.z, 3.4028235e38f);
  EXPECT_EQ(maximum.y, FLT_MIN);
  EXPECT_EQ(maximum.z, 1.1754944e-38f);
  C3DVector2 low, high;
  EXPECT_EQ(mesh->GetGroupUVBounds(0, &low, &high), RESULT_OK);
  EXPECT_EQ(low.x, FLT_MAX);
  EXPECT_EQ(high.y, FLT_MIN);
}

TEST_F(ObjectQueriesTest, GroupBoundsVisitTheVerticesOfTheDrawnRecord) {
  test::RecordingObject* mesh = Scene();
  C3DVector3 minimum, maximum;
  ASSERT_EQ(mesh->GetBoundingBox(&minimum, &maximum, 0), RESULT_OK);
  EXPECT_EQ(minimum.x, -1.0f);
  EXPECT_EQ(maximum.z, 6.0f);
  ASSERT_EQ(mesh->GetGroupBoundingBox(1, &minimum, &maximum, 0), RESULT_OK);  // draws record 0
  EXPECT_EQ(minimum.x, -1.0f);
  EXPECT_EQ(maximum.y, 1.0f);
  EXPECT_EQ(maximum.z, 0.0f);
  mesh->SetGroup(1, 3, 4, 3, 4, 2, kPrimitiveTriangleStrip, kCullNone, 1);
  ASSERT_EQ(mesh->GetGroupBoundingBox(1, &minimum, &maximum, 0), RESULT_OK);
  EXPECT_EQ(minimum.x, 4.0f);  // base vertex 3 plus the indices
  EXPECT_EQ(maximum.z, 6.0f);
  C3DVector2 low, high;
  ASSERT_EQ(mesh->GetGroupUVBounds(1, &low, &high), RESULT_OK);  // BuildMesh's UV is (x, y)
  EXPECT_EQ(low.x, 4.0f);
  EXPECT_EQ(high.y, 5.0f);
  ExpectBalanced(mesh);
}

TEST_F(ObjectQueriesTest, TransformedBoundsTransformOnlyTheTwoCorners) {
  test::RecordingObject* mesh = Scene();
  mesh->RotateZ(static_cast<float>(M_PI));
  C3DVector3 minimum, maximum;
  ASSERT_EQ(mesh->GetBoundingBox(&minimum, &maximum, 0x100), RESULT_OK);  // only the low byte counts
  EXPECT_EQ(minimum.x, -1.0f);
  ASSERT_EQ(mesh->GetBoundingBox(&minimum, &maximum, 1), RESULT_OK);
  EXPECT_NEAR(minimum.x, 1.0f, 1e-5f);  // the old minimum, turned: no longer below the maximum
  EXPECT_NEAR(maximum.x, -5.0f, 1e-5f);
}

TEST_F(ObjectQueriesTest, ALayoutWithoutASecondUVSetHasZeroBounds) {
  test::RecordingObject* mesh = Scene();
  C3DVector2 low, high;
  ASSERT_EQ(mesh->GetUV2Bounds(&low, &high), RESULT_OK);
  EXPECT_EQ(low.x, 0.0f);
  EXPECT_EQ(high.y, 0.0f);
  ASSERT_EQ(mesh->GetUVBounds(&low, &high), RESULT_OK);
  EXPECT_EQ(low.x, -1.0f);
  EXPECT_EQ(high.x, 5.0f);
  test::RecordingObject* multi = BuildMesh({{1, 2, 0}, {3, 4, 0}}, {{{0, 1}, kPrimitiveLineList}},
                                           kObjectLayoutMultiTexture);
  ASSERT_EQ(multi->GetUV2Bounds(&low, &high), RESULT_OK);  // SetVertex fills both sets
  EXPECT_EQ(low.x, 1.0f);
  EXPECT_EQ(high.y, 4.0f);
}

TEST_F(ObjectQueriesTest, PickCountsTrianglesBehindTheEndPointAsHitsAndFillsTheHint) {
  test::RecordingObject* mesh = Scene();
  const C3DVector3 a(0, 0, -10), b(0, 0, 10);
  int32_t hint[3] = {-1, 0, 0};
  const float distance = mesh->Pick(&a, &b, hint);
  EXPECT_NEAR(distance, -10.0f, 1e-4f);
  EXPECT_EQ(hint[0], 0);
  EXPECT_EQ(hint[1], 1);
  EXPECT_EQ(hint[2], 2);
  // The hint is tried first; a missed hint is cleared.
  EXPECT_NEAR(mesh->Pick(&a, &b, hint), -10.0f, 1e-4f);
  const C3DVector3 far(100, 100, -10), farEnd(100, 100, 10);
  EXPECT_GE(mesh->Pick(&far, &farEnd, hint), 0.0f);
  EXPECT_EQ(hint[0], -1);
  // Through the mesh's matrix.
  mesh->SetPosition(C3DVector3(100, 100, 0));
  EXPECT_LT(mesh->Pick(&far, &farEnd, nullptr), 0.0f);
  ExpectBalanced(mesh);
}

TEST_F(ObjectQueriesTest, PickTestsOnlyTriangleListsAndNothingPastTheirEnd) {
  // Only strips: nothing to test.
  test::RecordingObject* strips = Scene({{{0, 1, 2}, kPrimitiveTriangleStrip}});
  const C3DVector3 a(0, 0, -10), b(0, 0, 10);
  EXPECT_EQ(strips->Pick(&a, &b, nullptr), 0.0f);
  // A list of two indices followed by a triangle of the next group: the loop must not reach it.
  test::RecordingObject* cut = Scene({{{0, 1}}, {{2, 0, 1}, kPrimitiveLineList}});
  EXPECT_EQ(cut->Pick(&a, &b, nullptr), 0.0f);
  // Indices naming vertices outside the mesh are skipped, as is a hint outside it.
  test::RecordingObject* outside = Scene({{{0, 1, 9}}});
  int32_t hint[3] = {0, 1, 70};
  EXPECT_EQ(outside->Pick(&a, &b, hint), 0.0f);
  EXPECT_EQ(hint[0], -1);
}

}  // namespace
