// The procedural shapes: their counts, their write-backs and their geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "3DObjectTestWorld.h"

namespace {

class ObjectPrimitivesTest : public test::MeshTest {
 protected:
  // Compares each component by itself. The tolerance absorbs the rounding of sines and cosines.
  void ExpectNear(const C3DVector3& a, const C3DVector3& b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
  }
};

// One row of the table of shapes. The parameters come from a function as an untyped pointer, since
// each shape reads a struct of its own.
struct ShapeCase {
  const char* name;
  uint32_t type;
  std::function<void*()> parameters;
  uint32_t vertices;
  uint32_t indices;
  uint32_t primitives;
  int32_t kind;
  // The axes and the frustum expect -1, the other shapes 0.
  int32_t cull;  // with render flags 0
};

TEST_F(ObjectPrimitivesTest, EachShapeHasTheCountsOfItsTable) {
  // The structs are static so that the captureless lambdas below can name them, and they are not
  // const because MakePrimitive writes clamped counts back into them. A sphere of n segments has n
  // * n + 2n - 1 vertices and 6n(n - 1) indices. Two segments are raised to 3, giving 9 + 6 - 1 =
  // 14 and 36; eight give 79 and 336.
  static SphereParameters sphere2 = {1.0f, 2, 0, 0};
  static SphereParameters sphere8 = {1.0f, 8, 0, 0};
  static SphereParameters half = {1.0f, 4, 0, 0};
  // A fan of n triangles needs n + 2 vertices: the centre, n on the ring, and one more that
  // repeats the first ring vertex. Eight segments therefore give 10 vertices and 10 indices. The
  // frustum counts the same way, with its tip as the centre.
  static DiscParameters disc = {2.0f, 8, 0.0f, 0, 0, 0, 0, 1.0f, 1.0f};
  // Cells of 2 x 1 have 3 * 2 corner vertices and two triangles each, so 4 triangles and 12
  // indices.
  static PlaneParameters plane = {2.0f, 1.0f, 2, 1, 0, 0, 0, 1.0f, 1.0f};
  static AxesParameters axes = {1.0f, 1, 2, 3};
  static FrustumParameters pyramid = {4, 0.0f, 1.0f, 0.5f, 0, 0};
  static FrustumParameters cone = {6, 0.0f, 1.0f, 0.5f, 0, 0};
  // Three segments mean three columns of two vertices, the closing column included. The strip of 6
  // indices then holds 6 - 2 = 4 triangles.
  static TubeParameters tube = {1.0f, 1.0f, 1.0f, 0, 3, 0, 0, 0, 0, 1.0f, 1.0f};
  // The innermost ring takes 8 triangles and the two outer ones 16 each, 40 in all.
  static BowlParameters bowl = {1.0f, 8, 1.0f, 0.5f, 3, 0, 0, 0};
  const ShapeCase cases[] = {
      {"sphere of 2 segments builds 3", kShapeSphere, [] { return &sphere2; }, 14, 36, 12, kPrimitiveTriangleList, 0},
      {"sphere of 8 segments", kShapeSphere, [] { return &sphere8; }, 79, 336, 112, kPrimitiveTriangleList, 0},
      {"half sphere", kShapeHalfSphere, [] { return &half; }, 23, 72, 24, kPrimitiveTriangleList, 0},
      {"disc of 8 segments", kShapeDisc, [] { return &disc; }, 10, 10, 8, kPrimitiveTriangleFan, 0},
      {"plane of 2 x 1 cells", kShapePlane, [] { return &plane; }, 6, 12, 4, kPrimitiveTriangleList, 0},
      {"axes", kShapeAxes, [] { return &axes; }, 6, 6, 3, kPrimitiveLineList, -1},
      {"viewing pyramid", kShapeFrustum, [] { return &pyramid; }, 6, 6, 4, kPrimitiveTriangleFan, -1},
      {"cone", kShapeFrustum, [] { return &cone; }, 8, 8, 6, kPrimitiveTriangleFan, -1},
      {"tube of 3 segments", kShapeTube, [] { return &tube; }, 6, 6, 4, kPrimitiveTriangleStrip, 0},
      {"bowl of 3 rings", kShapeBowl, [] { return &bowl; }, 33, 120, 40, kPrimitiveTriangleList, 0},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::RecordingObject* mesh = NewMesh();
    ASSERT_EQ(mesh->MakePrimitive(c.type, c.parameters()), RESULT_OK);
    EXPECT_EQ(mesh->GetGroupCount(), 1u);
    EXPECT_EQ(mesh->GetVertexCount(), c.vertices);
    const DrawGroup group = Group(mesh, 0);
    EXPECT_EQ(group.vertexCount, c.vertices);
    EXPECT_EQ(group.indexCount, c.indices);
    EXPECT_EQ(group.primitiveCount, c.primitives);
    EXPECT_EQ(group.primitiveKind, c.kind);
    EXPECT_EQ(group.cullMode, c.cull);
    // Ties the two counts together by kind: a list has a third of its indices, a line list half,
    // and a strip or fan two fewer than its indices.
    EXPECT_EQ(PrimitiveCountFromIndices(group.primitiveKind, group.indexCount), group.primitiveCount);
    for (uint32_t index : Indices(mesh, c.indices)) EXPECT_LT(index, c.vertices);
    ExpectBalanced(mesh);
    // The mesh is deleted only after ExpectBalanced has looked at it.
    renderer->DeleteObject(mesh);
  }
}

// The counts are clamped in the caller's own struct, so the caller can read afterwards what was
// really built.
TEST_F(ObjectPrimitivesTest, ClampedCountsAreWrittenBack) {
  test::RecordingObject* mesh = NewMesh();
  SphereParameters sphere = {1.0f, 300, 0, 0};
  ASSERT_EQ(mesh->MakePrimitive(kShapeSphere, &sphere), RESULT_OK);
  EXPECT_EQ(sphere.segments, 255u);
  // That is 65534, so at the upper limit the highest vertex number, 65533, still fits in 16 bits.
  EXPECT_EQ(mesh->GetVertexCount(), 255u * 255 + 2 * 255 - 1);
  // The same mesh and struct are used again; a second MakePrimitive replaces the shape of the
  // first.
  sphere.segments = 2;
  ASSERT_EQ(mesh->MakePrimitive(kShapeSphere, &sphere), RESULT_OK);
  EXPECT_EQ(sphere.segments, 3u);
  DiscParameters disc = {1.0f, 1, 0.0f, 0, 0, 0, 0, 1.0f, 1.0f};
  ASSERT_EQ(mesh->MakePrimitive(kShapeDisc, &disc), RESULT_OK);
  EXPECT_EQ(disc.segments, 3u);
  TubeParameters tube = {1.0f, 1.0f, 1.0f, 0, 0, 0, 0, 0, 0, 1.0f, 1.0f};
  ASSERT_EQ(mesh->MakePrimitive(kShapeTube, &tube), RESULT_OK);
  EXPECT_EQ(tube.segments, 3u);
  // The marker went in as 0 and comes back as 1, along with the raised segment count.
  EXPECT_EQ(tube.marker, 1u);
  BowlParameters bowl = {1.0f, 5, 1.0f, 0.5f, 0, 0, 0, 0};
  ASSERT_EQ(mesh->MakePrimitive(kShapeBowl, &bowl), RESULT_OK);
  // Zero rings would leave no triangles, so the least is one ring.
  EXPECT_EQ(bowl.rings, 1u);
}

TEST_F(ObjectPrimitivesTest, SphereVerticesLieOnTheRadiusWithOutwardUnitNormals) {
  for (uint32_t type : {kShapeSphere, kShapeHalfSphere}) {
    SCOPED_TRACE(type);
    test::RecordingObject* mesh = NewMesh();
    // The two colours differ so that a swap of diffuse and specular would show.
    SphereParameters sphere = {2.5f, 12, 0xFF112233, 0xFF445566};
    ASSERT_EQ(mesh->MakePrimitive(type, &sphere), RESULT_OK);
    mesh->Lock();
    for (uint32_t v = 0; v < mesh->GetVertexCount(); ++v) {
      C3DVector3 p, n;
      mesh->GetVertexPosition(&p, v);
      mesh->GetVertexNormal(&n, v);
      EXPECT_NEAR(test::Length(p), 2.5f, 1e-5f) << v;
      // Dividing a point on the sphere by the radius gives its unit outward normal.
      ExpectNear(n, C3DVector3(p.x / 2.5f, p.y / 2.5f, p.z / 2.5f));
      EXPECT_EQ(mesh->GetVertexColor(v), 0xFF112233u);
      EXPECT_EQ(mesh->GetVertexSpecular(v), 0xFF445566u);
      if (type == kShapeHalfSphere) {
        // Rim vertices have z near 0, where rounding may leave them slightly negative.
        EXPECT_GE(p.z, -1e-5f) << v;
      }
    }
    mesh->Unlock(0);
    // The first and last vertices are the poles on the y axis, for the half sphere as well: it is
    // cut along z, not along y.
    ExpectNear(Position(mesh, 0), C3DVector3(0.0f, 2.5f, 0.0f));
    ExpectNear(Position(mesh, mesh->GetVertexCount() - 1), C3DVector3(0.0f, -2.5f, 0.0f));
  }
}

// Checks each face twice: the normals computed from the winding must point away from the box's
// centre for modes 0 and 1 and towards it for mode 2, and the normals written by MakePrimitive
// must agree with them.
TEST_F(ObjectPrimitivesTest, BoxFacesPointOutwardAndInwardSeenFromInside) {
  for (int32_t mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    test::RecordingObject* mesh = NewMesh();
    BoxParameters box = {1.0f, 2.0f, 3.0f, mode, 0, 0, 0.25f, 0.75f};
    ASSERT_EQ(mesh->MakePrimitive(kShapeBox, &box), RESULT_OK);
    ASSERT_EQ(mesh->GetGroupCount(), 6u);
    // The stored normals are the faces' own: compare them with the strips' winding.
    std::vector<C3DVector3> stored;
    // These have to be read before ComputeNormals, which overwrites them.
    for (uint32_t v = 0; v < 24; ++v) stored.push_back(Normal(mesh, v));
    mesh->Lock();
    mesh->ComputeNormals();
    mesh->Unlock(0);
    for (uint32_t face = 0; face < 6; ++face) {
      const DrawGroup group = Group(mesh, face);
      EXPECT_EQ(group.baseVertex, 4 * face);
      EXPECT_EQ(group.firstIndex, 4 * face);
      EXPECT_EQ(group.primitiveKind, kPrimitiveTriangleStrip);
      EXPECT_EQ(group.primitiveCount, 2u);
      // The box surrounds the origin, so the mean of a face's corners is also the outward
      // direction of that face. The sign of its dot product with the normal tells which way the
      // face looks.
      C3DVector3 centre(0, 0, 0);
      for (uint32_t corner = 0; corner < 4; ++corner) {
        const C3DVector3 p = Position(mesh, 4 * face + corner);
        centre = C3DVector3(centre.x + p.x / 4, centre.y + p.y / 4, centre.z + p.z / 4);
      }
      for (uint32_t corner = 0; corner < 4; ++corner) {
        const uint32_t v = 4 * face + corner;
        const C3DVector3 n = Normal(mesh, v);
        const float facing = n.x * centre.x + n.y * centre.y + n.z * centre.z;
        if (mode == 2) {
          EXPECT_LT(facing, 0.0f) << v;
        } else {
          EXPECT_GT(facing, 0.0f) << v;
        }
        // ComputeNormals adds up unit face normals without scaling the sum. In a strip of two
        // triangles the middle corners belong to both and get length 2, the outer ones length 1,
        // so the length is divided out before comparing.
        const float length = test::Length(n);
        ExpectNear(C3DVector3(n.x / length, n.y / length, n.z / length), stored[v]);
      }
    }
  }
  // Mode 0 puts (B, A) on vertex 0, mode 1 (A, B).
  test::RecordingObject* mesh = NewMesh();
  // Different A and B are needed to tell the modes apart: mode 1 gives (0.25, 0.75) here, where
  // mode 0 would give (0.75, 0.25).
  BoxParameters box = {1.0f, 1.0f, 1.0f, 1, 0, 0, 0.25f, 0.75f};
  ASSERT_EQ(mesh->MakePrimitive(kShapeBox, &box), RESULT_OK);
  C3DVector2 uv;
  mesh->Lock();
  mesh->GetVertexUV(&uv, 0);
  mesh->Unlock(0);
  EXPECT_EQ(uv.x, 0.25f);
  EXPECT_EQ(uv.y, 0.75f);
}

TEST_F(ObjectPrimitivesTest, ABoxOfAnUnknownModeHasItsGroupsButNoVertices) {
  test::RecordingObject* mesh = NewMesh();
  // Mode 3 is none of the known three, yet the call succeeds. White is asked for, so a colour of 0
  // on all 24 vertices shows that none was written.
  BoxParameters box = {1.0f, 1.0f, 1.0f, 3, 0xFFFFFFFF, 0, 0.0f, 1.0f};
  ASSERT_EQ(mesh->MakePrimitive(kShapeBox, &box), RESULT_OK);
  EXPECT_EQ(mesh->GetGroupCount(), 6u);
  mesh->Lock();
  for (uint32_t v = 0; v < 24; ++v) EXPECT_EQ(mesh->GetVertexColor(v), 0u);
  mesh->Unlock(0);
}

TEST_F(ObjectPrimitivesTest, FlatShapesLieInTheirAxisPlane) {
  struct Axis {
    int32_t axis;
    int component;  // 0 x, 1 y, 2 z: the coordinate that stays 0
  };
  // Axis 0 flattens z, 1 flattens x and 2 flattens y, for the disc and the plane alike.
  for (const Axis& a : {Axis{0, 2}, Axis{1, 0}, Axis{2, 1}}) {
    SCOPED_TRACE(a.axis);
    test::RecordingObject* disc = NewMesh();
    DiscParameters parameters = {2.0f, 8, 0.0f, a.axis, 0, 0, 0, 1.0f, 1.0f};
    ASSERT_EQ(disc->MakePrimitive(kShapeDisc, &parameters), RESULT_OK);
    test::RecordingObject* plane = NewMesh();
    PlaneParameters grid = {4.0f, 2.0f, 4, 2, a.axis, 0, 0, 1.0f, 1.0f};
    ASSERT_EQ(plane->MakePrimitive(kShapePlane, &grid), RESULT_OK);
    for (test::RecordingObject* mesh : {disc, plane}) {
      for (uint32_t v = 0; v < mesh->GetVertexCount(); ++v) {
        const C3DVector3 p = Position(mesh, v);
        const float coordinates[3] = {p.x, p.y, p.z};
        // Compared exactly, as this coordinate is a plain 0 and not the result of a calculation.
        EXPECT_EQ(coordinates[a.component], 0.0f) << v;
      }
    }
    // The disc's last vertex closes the fan on its first ring vertex.
    ExpectNear(Position(disc, 9), Position(disc, 1));
  }
  // A bowl of one ring is a flat disc of n triangles.
  test::RecordingObject* bowl = NewMesh();
  BowlParameters flat = {2.0f, 6, 1.0f, 0.5f, 1, 0, 0, 0};
  ASSERT_EQ(bowl->MakePrimitive(kShapeBowl, &flat), RESULT_OK);
  EXPECT_EQ(Group(bowl, 0).primitiveCount, 6u);
  for (uint32_t v = 0; v < bowl->GetVertexCount(); ++v) EXPECT_EQ(Position(bowl, v).z, 0.0f);
}

TEST_F(ObjectPrimitivesTest, ThePlanesRowsAreDividedByTheColumnCount) {
  test::RecordingObject* mesh = NewMesh();
  PlaneParameters plane = {2.0f, 1.0f, 2, 1, 0, 0, 0, 1.0f, 1.0f};
  ASSERT_EQ(mesh->MakePrimitive(kShapePlane, &plane), RESULT_OK);
  C3DVector2 uv;
  mesh->Lock();
  // Rows hold 3 vertices, so row 1, column 2 is 1 * 3 + 2 = 5. Its u is 2 / 2 = 1, while v is row
  // over columns, 1 / 2 = 0.5; dividing by the single row would give 1.
  mesh->GetVertexUV(&uv, 5);  // row 1, column 2
  mesh->Unlock(0);
  EXPECT_EQ(uv.x, 1.0f);
  EXPECT_EQ(uv.y, 0.5f);
  // The grid is centred on the origin and starts at the top left: width 2 runs from x = -1 to 1,
  // height 1 from y = 0.5 down to -0.5.
  ExpectNear(Position(mesh, 0), C3DVector3(-1.0f, 0.5f, 0.0f));
  ExpectNear(Position(mesh, 5), C3DVector3(1.0f, -0.5f, 0.0f));
}

TEST_F(ObjectPrimitivesTest, AFrustumWithoutSpreadHasItsBaseOnTheAxis) {
  test::RecordingObject* mesh = NewMesh();
  // The virtual screen size gives the frustum its aspect ratio, so it is set before the shape is
  // made.
  Data().virtualWidth = 800;
  Data().virtualHeight = 600;
  FrustumParameters frustum = {4, 1.0f, 5.0f, 0.0f, 0xFFFFFFFF, 0xFF0000FF};
  ASSERT_EQ(mesh->MakePrimitive(kShapeFrustum, &frustum), RESULT_OK);
  // The tip lies at minus the near value of 1, and the base 5 further along z, at 4. With a spread
  // of 0 the tangent is 0 and all base vertices fall together on the axis.
  ExpectNear(Position(mesh, 0), C3DVector3(0.0f, 0.0f, -1.0f));
  for (uint32_t v = 1; v <= 5; ++v) ExpectNear(Position(mesh, v), C3DVector3(0.0f, 0.0f, 4.0f));
  frustum.spread = 0.5f;
  ASSERT_EQ(mesh->MakePrimitive(kShapeFrustum, &frustum), RESULT_OK);
  // tan(0.5) * 5 is about 2.73. The first corner then lies near x = -1.93 and y = 2.58, since only
  // y is stretched, by 800 / 600. Vertex 5 repeats it to close the fan.
  const float h = std::tan(0.5f) * 5.0f;
  const C3DVector3 corner = Position(mesh, 1);  // at 3pi/4
  EXPECT_NEAR(corner.x, -h * std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(corner.y, h * 800.0f / 600.0f * std::sqrt(0.5f), 1e-5f);
  ExpectNear(Position(mesh, 5), corner);
}

TEST_F(ObjectPrimitivesTest, TheTubesLastColumnLiesOnItsFirst) {
  test::RecordingObject* mesh = NewMesh();
  TubeParameters tube = {2.0f, 4.0f, 3.0f, 0, 3, 0, 0, 0, 0, 1.0f, 1.0f};
  ASSERT_EQ(mesh->MakePrimitive(kShapeTube, &tube), RESULT_OK);
  ExpectNear(Position(mesh, 4), Position(mesh, 0));
  ExpectNear(Position(mesh, 5), Position(mesh, 1));
  // The first two sizes are diameters and the third is the height: 2 and 4 give radii 1 and 2 at
  // the upper and lower end, and 3 gives y = 1.5 and -1.5. Vertices alternate between the two
  // ends, so each column takes two.
  ExpectNear(Position(mesh, 0), C3DVector3(0.0f, 1.5f, 1.0f));
  ExpectNear(Position(mesh, 1), C3DVector3(0.0f, -1.5f, 2.0f));
}

TEST_F(ObjectPrimitivesTest, SomeShapesDropPendingNormalsAndOthersGetThemRecomputed) {
  const uint32_t pending = kObjectLayoutNormal | kObjectNormalsPending;
  test::RecordingObject* disc = NewMesh(pending);
  DiscParameters parameters = {2.0f, 8, 0.0f, 0, 0, 0, 0, 1.0f, 1.0f};
  ASSERT_EQ(disc->MakePrimitive(kShapeDisc, &parameters), RESULT_OK);
  // The centre belongs to all 8 triangles, so a recomputed plain normal would have length 8.
  // Length 1 means that the disc kept its own.
  ExpectNear(Normal(disc, 0), C3DVector3(0.0f, 0.0f, -1.0f));  // the axis normal, as written
  test::RecordingObject* tube = NewMesh(pending);
  // With both diameters 2 the walls run straight along y, so a normal computed from them has a y
  // of 0.
  TubeParameters open = {2.0f, 2.0f, 2.0f, 0, 8, 0, 0, 0, 0, 1.0f, 1.0f};
  ASSERT_EQ(tube->MakePrimitive(kShapeTube, &open), RESULT_OK);
  EXPECT_NE(Normal(tube, 2).y, 1.0f);  // recomputed by the closing Unlock
  EXPECT_EQ(tube->GetKindFlags() & kObjectNormalsPending, 0u);
}

TEST_F(ObjectPrimitivesTest, TheRenderFlagsChooseTheCullMode) {
  struct Case {
    uint32_t renderFlags;
    int32_t cull;
  };
  // When several flags are set the first match counts: none goes before clockwise, and clockwise
  // before counter-clockwise.
  for (const Case& c : {Case{kRenderCullNone | kRenderCullClockwise, kCullNone},
                        Case{kRenderCullClockwise | kRenderCullCounterClockwise, kCullClockwise},
                        Case{kRenderCullCounterClockwise, kCullCounterClockwise}}) {
    test::RecordingObject* mesh = NewMesh(kObjectLayoutNormal, c.renderFlags);
    SphereParameters sphere = {1.0f, 4, 0, 0};
    ASSERT_EQ(mesh->MakePrimitive(kShapeSphere, &sphere), RESULT_OK);
    EXPECT_EQ(Group(mesh, 0).cullMode, c.cull);
    // Remade as axes, the same mesh gets -1 whatever its render flags are.
    AxesParameters axes = {1.0f, 0, 0, 0};
    ASSERT_EQ(mesh->MakePrimitive(kShapeAxes, &axes), RESULT_OK);
    EXPECT_EQ(Group(mesh, 0).cullMode, -1);
  }
}

TEST_F(ObjectPrimitivesTest, AnUnknownTypeOrCountsBeyondThirtyTwoBitsLeaveTheMeshAlone) {
  test::RecordingObject* mesh = NewMesh();
  SphereParameters sphere = {1.0f, 4, 0, 0};
  ASSERT_EQ(mesh->MakePrimitive(kShapeSphere, &sphere), RESULT_OK);
  EXPECT_EQ(mesh->MakePrimitive(0, &sphere), RESULT_FAILED);
  EXPECT_EQ(mesh->MakePrimitive(11, &sphere), RESULT_FAILED);
  // 0xFFFFFFFF columns need one vertex more per row, which wraps to 0 in 32 bits. The counts have
  // to be worked out in a wider type to notice this.
  PlaneParameters plane = {1.0f, 1.0f, 0xFFFFFFFF, 2, 0, 0, 0, 1.0f, 1.0f};
  EXPECT_EQ(mesh->MakePrimitive(kShapePlane, &plane), RESULT_FAILED);
  // The segment count plus 2 wraps to 1 in the same way.
  FrustumParameters frustum = {0xFFFFFFFF, 0.0f, 1.0f, 1.0f, 0, 0};
  EXPECT_EQ(mesh->MakePrimitive(kShapeFrustum, &frustum), RESULT_FAILED);
  // The sphere of 4 segments is still there, 16 + 8 - 1 = 23 vertices in one group, so each
  // refusal comes before the old shape is given up.
  EXPECT_EQ(mesh->GetVertexCount(), 23u);
  EXPECT_EQ(mesh->GetGroupCount(), 1u);
}

}  // namespace
