// Pending normals at Unlock, plain and smoothed normals, and welding.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "3DObjectTestWorld.h"

namespace {

using test::GroupSpec;

class ObjectNormalsTest : public test::MeshTest {
 protected:
  void ExpectNormal(C3DObject* mesh, uint32_t vertex, const C3DVector3& expected) {
    const C3DVector3 n = Normal(mesh, vertex);
    EXPECT_NEAR(n.x, expected.x, 1e-5f) << "vertex " << vertex;
    EXPECT_NEAR(n.y, expected.y, 1e-5f) << "vertex " << vertex;
    EXPECT_NEAR(n.z, expected.z, 1e-5f) << "vertex " << vertex;
  }
};

// Two triangles of the plane z = 0 sharing the edge 1-2, both counter-clockwise seen from +z, so
// both face +z: the face normal is (P1 - P2) x (P1 - P3).
const std::vector<C3DVector3> kSquare = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
const std::vector<uint32_t> kSquareList = {0, 2, 1, 1, 2, 3};

TEST_F(ObjectNormalsTest, PlainNormalsSumTheUnitFaceNormalsAndSmoothedOnesAreUnit) {
  test::RecordingObject* mesh = BuildMesh(kSquare, {{kSquareList}});
  mesh->Lock();
  mesh->ComputeNormals();
  mesh->Unlock(0);
  ExpectNormal(mesh, 0, {0, 0, 1});
  ExpectNormal(mesh, 1, {0, 0, 2});
  ExpectNormal(mesh, 2, {0, 0, 2});
  mesh->Lock();
  mesh->ComputeSmoothNormals();
  mesh->Unlock(0);
  for (uint32_t v = 0; v < 4; ++v) ExpectNormal(mesh, v, {0, 0, 1});
  ExpectBalanced(mesh);
}

TEST_F(ObjectNormalsTest, UnlockComputesThePendingNormalsOnceAndSmoothedFirst) {
  test::RecordingObject* mesh = BuildMesh(kSquare, {{kSquareList}});
  struct Case {
    uint32_t pending;
    float shared;  // z of vertex 1's normal afterwards
  };
  for (const Case& c : {Case{kObjectNormalsPending, 2.0f}, Case{kObjectSmoothNormalsPending, 1.0f},
                        Case{kObjectNormalsPending | kObjectSmoothNormalsPending, 1.0f}}) {
    test::RecordingObject* fresh = BuildMesh(kSquare, {{kSquareList}}, kObjectLayoutNormal | c.pending);
    EXPECT_EQ(fresh->GetKindFlags() & (kObjectNormalsPending | kObjectSmoothNormalsPending), 0u);
    ExpectNormal(fresh, 1, {0, 0, c.shared});
  }
  // Nothing pending: the normals stay as written.
  ExpectNormal(mesh, 1, {0, 0, 0});
  test::TakeCalls();
  EXPECT_EQ(mesh->Unlock(1), RESULT_OK);
  EXPECT_EQ(test::TakeCalls(), (std::vector<std::string>{"Object.Unlock(1)", "Object.BuildRenderStates"}));
}

TEST_F(ObjectNormalsTest, LayoutsWithoutNormalsKeepTheirPendingBits) {
  for (uint32_t layout : {kObjectLayoutScreen, kObjectLayoutPointSprite}) {
    const uint32_t pending = kObjectNormalsPending | kObjectSmoothNormalsPending;
    test::RecordingObject* mesh = BuildMesh(kSquare, {{kSquareList}}, layout | pending);
    EXPECT_EQ(mesh->GetKindFlags() & pending, pending);
  }
}

TEST_F(ObjectNormalsTest, StripTrianglesAllFaceTheSameWay) {
  // A strip of four triangles over 0-1-2-3-4-5 zigzagging along x in the plane z = 0; the first
  // is clockwise seen from +z, so all face -z.
  test::RecordingObject* mesh =
      BuildMesh({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}},
                {{{0, 1, 2, 3, 4, 5}, kPrimitiveTriangleStrip}}, kObjectLayoutNormal | kObjectNormalsPending);
  ExpectNormal(mesh, 0, {0, 0, -1});
  ExpectNormal(mesh, 2, {0, 0, -3});  // in three triangles
  ExpectNormal(mesh, 3, {0, 0, -3});
  ExpectNormal(mesh, 5, {0, 0, -1});
}

TEST_F(ObjectNormalsTest, AFanTurnsAboutItsFirstIndexPosition) {
  // Ten list indices first (a degenerate triangle list), then a fan of 3 triangles from position 10.
  std::vector<C3DVector3> positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}};
  test::RecordingObject* mesh = BuildMesh(
      positions, {{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, kPrimitiveLineStrip}, {{0, 1, 2, 3, 4}, kPrimitiveTriangleFan}},
      kObjectLayoutNormal | kObjectNormalsPending);
  ExpectNormal(mesh, 0, {0, 0, 3});  // the centre takes all three
  ExpectNormal(mesh, 2, {0, 0, 2});
  ExpectNormal(mesh, 4, {0, 0, 1});
}

TEST_F(ObjectNormalsTest, TrianglesOutsideTheirGroupOrTheMeshAreSkipped) {
  // Group 0 claims 7 indices and 3 vertices; its second triangle names vertex 3, which lies
  // outside the group, and its last index stands alone. Group 1's base lies past the mesh.
  test::RecordingObject* mesh =
      BuildMesh({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {5, 5, 5}},
                {{{0, 2, 1, 0, 1, 3, 2}, kPrimitiveTriangleList, 0, 3}, {{0, 1, 2}, kPrimitiveTriangleList, 9, 3}});
  mesh->Lock();
  mesh->ComputeSmoothNormals();
  mesh->Unlock(0);
  ExpectNormal(mesh, 0, {0, 0, 1});
  ExpectNormal(mesh, 3, {0, 0, 0});
  mesh->Lock();
  mesh->ComputeNormals();
  mesh->Unlock(0);
  EXPECT_NEAR(test::Length(Normal(mesh, 3)), 1.0f, 1e-5f);  // within the mesh, plain normals take it
  ExpectBalanced(mesh);
}

TEST_F(ObjectNormalsTest, SmoothingCountsMoreThanSixteenBitsOfTrianglesPerVertex) {
  // 65536 fan triangles share the centre: a 16-bit counter would wrap to 0.
  constexpr uint32_t kTriangles = 65536;
  std::vector<C3DVector3> positions = {{0, 0, 0}};
  std::vector<uint32_t> fan = {0};
  for (uint32_t i = 0; i <= kTriangles; ++i) {
    const double a = 2.0 * M_PI * i / kTriangles;
    positions.push_back(C3DVector3(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 0.0f));
    fan.push_back(i + 1);
  }
  test::RecordingObject* mesh = BuildMesh(positions, {{fan, kPrimitiveTriangleFan}});
  mesh->Lock();
  mesh->ComputeSmoothNormals();
  mesh->Unlock(0);
  ExpectNormal(mesh, 0, {0, 0, 1});
}

C3DVector3 Normalised(float x, float y, float z) {
  const float l = std::sqrt(x * x + y * y + z * z);
  return C3DVector3(x / l, y / l, z / l);
}

TEST_F(ObjectNormalsTest, SmoothNormalsWeldEachCubeCornerAndPlainOnesDoNot) {
  // The box's faces as one triangle list: each corner holds three vertices, one per face.
  test::RecordingObject* shape = NewMesh();
  BoxParameters parameters = {1.0f, 1.0f, 1.0f, 0, 0xFFFFFFFF, 0, 0.0f, 1.0f};
  ASSERT_EQ(shape->MakePrimitive(kShapeBox, &parameters), RESULT_OK);
  std::vector<C3DVector3> corners;
  std::vector<uint32_t> list;
  for (uint32_t v = 0; v < 24; ++v) corners.push_back(Position(shape, v));
  for (uint32_t face = 0; face < 6; ++face) {
    for (uint32_t i : {0u, 1u, 2u, 2u, 1u, 3u}) list.push_back(4 * face + i);
  }
  test::RecordingObject* box = BuildMesh(corners, {{list}});
  box->Lock();
  box->ComputeSmoothNormals();
  box->Unlock(0);
  for (uint32_t v = 0; v < 24; ++v) {
    const C3DVector3 p = corners[v];
    ExpectNormal(box, v, Normalised(p.x, p.y, p.z));
  }
  box->Lock();
  box->ComputeNormals();
  box->Unlock(0);
  ExpectNormal(box, 0, {0, 0, 1});  // only its own face
}

TEST_F(ObjectNormalsTest, WeldingTreatsMinusZeroAsZeroAndMatchesNoNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Vertices 0 and 3 differ only in the sign of zero; 4 and 5 are both NaN.
  test::RecordingObject* mesh = BuildMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-0.0f, 0, -0.0f}, {nan, 0, 0}, {nan, 0, 0}},
                                          {{{0, 1, 2}, kPrimitiveLineList}});
  mesh->Lock();
  const float normals[6][3] = {{2, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 2, 0}, {1, 0, 0}, {0, 1, 0}};
  for (uint32_t v = 0; v < 6; ++v) mesh->SetVertexNormal(v, normals[v][0], normals[v][1], normals[v][2]);
  mesh->WeldNormals(mesh->GetIndexObject()->GetGroup(0));
  mesh->Unlock(0);
  const C3DVector3 welded = Normalised(1.0f, 1.0f, 0.0f);  // (2, 0, 0) / 2 + (0, 2, 0) / 2
  ExpectNormal(mesh, 0, welded);
  ExpectNormal(mesh, 3, welded);
  ExpectNormal(mesh, 1, {0, 1, 0});  // alone at its position: untouched
  ExpectNormal(mesh, 4, {1, 0, 0});
  ExpectNormal(mesh, 5, {0, 1, 0});
}

TEST_F(ObjectNormalsTest, LinesAndPointsGetNoSmoothedNormals) {
  test::RecordingObject* mesh =
      BuildMesh(kSquare, {{kSquareList, kPrimitiveLineList}}, kObjectLayoutNormal | kObjectSmoothNormalsPending);
  for (uint32_t v = 0; v < 4; ++v) ExpectNormal(mesh, v, {0, 0, 0});
}

}  // namespace
