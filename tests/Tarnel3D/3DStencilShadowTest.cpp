#include "Tarnel3D/3DStencilShadow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "3DObjectTestWorld.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsParameters.h"

namespace {

using Edge = std::pair<int, int>;  // vertex numbers, the smaller first
using test::GroupSpec;

class StencilShadowTest : public test::MeshTest {
 protected:
  void SetUp() override {
    MeshTest::SetUp();
    SetLight(-5000.0f, 0.0f, -2000.0f);
    shadow = renderer->CreateStencilShadow(2, 0x80000000);
    ASSERT_NE(shadow, nullptr);
  }
  void TearDown() override {
    MemoryFailNthAllocation(0);
    MeshTest::TearDown();
  }

  void SetLight(float x, float y, float z) {
    LightSettings& light = Data().light1;
    light.positionX = x;
    light.positionY = y;
    light.positionZ = z;
  }

  const ShadowCaster& Build(C3DObject* mesh, const C3DVector3* boxMaximum = nullptr,
                            const C3DVector3* boxMinimum = nullptr) {
    EXPECT_EQ(shadow->SetCaster(0, mesh, &matrix, boxMaximum, boxMinimum), RESULT_OK);
    EXPECT_EQ(shadow->BuildVolume(0), RESULT_OK);
    return *shadow->GetCaster(0);
  }

  // The silhouette edges, read from the side list: A and B open every six positions.
  std::set<Edge> Silhouette(const ShadowCaster& caster, const std::vector<C3DVector3>& positions) {
    auto number = [&](const C3DVector3& p) {
      for (size_t v = 0; v < positions.size(); ++v) {
        if (positions[v].x == p.x && positions[v].y == p.y && positions[v].z == p.z) return static_cast<int>(v);
      }
      return -1;
    };
    std::set<Edge> edges;
    for (uint32_t i = 0; i + 1 < caster.sideCount; i += 6) {
      const int a = number(caster.sides[i]);
      const int b = number(caster.sides[i + 1]);
      edges.insert({std::min(a, b), std::max(a, b)});
    }
    return edges;
  }

  C3DStencilShadow* shadow = nullptr;
  C3DMatrix matrix = kIdentityMatrix;
};

const std::vector<C3DVector3> kQuad = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};

void ExpectNear(const C3DVector3& actual, const C3DVector3& expected) {
  // Extruded points lie near 50000, where floats are 1/256 apart.
  EXPECT_NEAR(actual.x, expected.x, 0.02f);
  EXPECT_NEAR(actual.y, expected.y, 0.02f);
  EXPECT_NEAR(actual.z, expected.z, 0.02f);
}

TEST_F(StencilShadowTest, OneLitTriangleGivesThreeEdgesExtrudedAwayFromTheLight) {
  const ShadowCaster& c = Build(BuildMesh(kQuad, {{{0, 1, 2}, kPrimitiveTriangleList}}));
  ASSERT_EQ(c.sideCount, 18u);
  ASSERT_EQ(c.capCount, 18u);
  EXPECT_EQ(Silhouette(c, kQuad), (std::set<Edge>{{0, 1}, {1, 2}, {0, 2}}));
  // Edge (0, 1): A, B, A', B, B', A', the origin extruded to -10 L.
  const C3DVector3 a2 = {50000.0f, 0.0f, 20000.0f};
  const C3DVector3 b2 = {50001.0f, 0.0f, 20000.0f};
  const C3DVector3 sides[] = {kQuad[0], kQuad[1], a2, kQuad[1], b2, a2};
  for (int i = 0; i < 6; ++i) ExpectNear(c.sides[i], sides[i]);
  // Caps: the centre of the silhouette points, then of their extrusions.
  const C3DVector3 nearCentre = {1.0f / 3.0f, 1.0f / 3.0f, 0.0f};
  const C3DVector3 farCentre = {nearCentre.x + 50000.0f, nearCentre.y, 20000.0f};
  const C3DVector3 caps[] = {nearCentre, kQuad[0], kQuad[1], farCentre, a2, b2};
  for (int i = 0; i < 6; ++i) ExpectNear(c.caps[i], caps[i]);

  // Turned away from the light: nothing, and a rebuild starts from empty lists.
  EXPECT_EQ(Build(BuildMesh(kQuad, {{{0, 2, 1}, kPrimitiveTriangleList}})).sideCount, 0u);
  EXPECT_EQ(shadow->GetCaster(0)->capCount, 0u);
}

TEST_F(StencilShadowTest, EdgesSharedByLitTrianglesCancelByGroupKind) {
  struct Case {
    const char* name;
    std::vector<GroupSpec> groups;
    std::set<Edge> silhouette;
    uint32_t positions;  // in each list
  };
  const Case cases[] = {
      {"list: the shared diagonal cancels", {{{0, 1, 2, 1, 3, 2}, kPrimitiveTriangleList}},
       {{0, 1}, {1, 3}, {2, 3}, {0, 2}}, 24},
      {"fan: only the rim edges", {{{0, 1, 3, 2}, kPrimitiveTriangleFan}}, {{1, 3}, {2, 3}}, 12},
      {"strip: no edges", {{{0, 1, 2, 3}, kPrimitiveTriangleStrip}}, {}, 0},
      {"line list: no edges", {{{0, 1, 2, 3}, kPrimitiveLineList}}, {}, 0},
      {"relative to the base vertex", {{{0, 2, 1}, kPrimitiveTriangleList, 1}}, {{1, 2}, {1, 3}, {2, 3}}, 18},
      {"groups keep their own edges", {{{0, 1, 2}, kPrimitiveTriangleList}, {{1, 3, 2}, kPrimitiveTriangleList}},
       {{0, 1}, {1, 2}, {0, 2}, {1, 3}, {2, 3}}, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShadowCaster& caster = Build(BuildMesh(kQuad, c.groups));
    EXPECT_EQ(Silhouette(caster, kQuad), c.silhouette);
    EXPECT_EQ(caster.sideCount, c.positions);
    EXPECT_EQ(caster.capCount, c.positions);
  }
}

TEST_F(StencilShadowTest, AClosedBoxLitFromOneSideGivesTheEdgesBetweenLitAndUnlitFaces) {
  std::vector<C3DVector3> corners;
  for (int i = 0; i < 8; ++i) corners.push_back({float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)});
  // Quads counter-clockwise seen from outside: +z, -z, +x, -x, +y, -y.
  const uint32_t faces[6][4] = {{4, 5, 7, 6}, {0, 2, 3, 1}, {1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}};
  GroupSpec box;
  for (const auto& f : faces) box.indices.insert(box.indices.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
  SetLight(1.0f, 2.0f, 3.0f);  // lights the faces whose outward normal points away from L: -x, -y, -z
  const ShadowCaster& c = Build(BuildMesh(corners, {box}));
  EXPECT_EQ(Silhouette(c, corners), (std::set<Edge>{{2, 6}, {4, 6}, {1, 5}, {4, 5}, {1, 3}, {2, 3}}));
  EXPECT_EQ(c.sideCount, 36u);
  EXPECT_EQ(c.capCount, 36u);
}

TEST_F(StencilShadowTest, TheCasterMatrixPlacesTheVolumeAndTheBoxClampsIt) {
  matrix.m[12] = 100.0f;  // the caster moved along x
  const C3DVector3 boxMaximum = {1000.0f, 1000.0f, 1000.0f};
  const C3DVector3 boxMinimum = {-1000.0f, -1000.0f, -1000.0f};
  C3DObject* mesh = BuildMesh(kQuad, {{{0, 1, 2}, kPrimitiveTriangleList}});
  const ShadowCaster& c = Build(mesh, &boxMaximum, &boxMinimum);
  ASSERT_EQ(c.sideCount, 18u);
  ExpectNear(c.sides[0], {100.0f, 0.0f, 0.0f});
  ExpectNear(c.sides[2], {1000.0f, 0.0f, 1000.0f});  // extruded far past the box
  for (uint32_t i = 0; i < c.sideCount; ++i) {
    for (const C3DVector3& p : {c.sides[i], c.caps[i]}) {
      for (float v : {p.x, p.y, p.z}) {
        EXPECT_LE(v, 1000.0f);
        EXPECT_GE(v, -1000.0f);
      }
    }
  }
  // The mesh keeps the caster's matrix as its matrix in use.
  EXPECT_EQ(mesh->GetMatrix(), &matrix);
}

TEST_F(StencilShadowTest, WalksStopAtTheGroupAndTheMeshWhateverTheRecordsSay) {
  // A list group of four indices reads one triangle, never the next group's indices; indices past
  // the vertices and groups past the index data give nothing.
  const std::vector<GroupSpec> hostile = {
      {{0, 1, 2, 1}, kPrimitiveTriangleList},
      {{3, 2, 0}},  // drawn below with no indices; a walk past group 0 would take 1, 3, 2, lit
      {{1, 3, 9}, kPrimitiveTriangleList},  // a vertex the mesh does not have
  };
  C3DObject* mesh = BuildMesh(kQuad, hostile);
  ASSERT_EQ(mesh->Lock(), RESULT_OK);
  mesh->SetGroup(1, 0, 4, 4, 0, 0, kPrimitiveTriangleList, kCullNone, -1);
  ASSERT_EQ(mesh->Unlock(0), RESULT_OK);
  EXPECT_EQ(Build(mesh).sideCount, 18u);
  ASSERT_EQ(mesh->Lock(), RESULT_OK);
  mesh->SetGroup(1, 0, 4, 10, 0xFFFFFFFFu, 0, kPrimitiveTriangleList, kCullNone, -1);  // past the index data
  mesh->SetGroup(2, 0, 4, 7, 3, 1, kPrimitiveTriangleList, kCullNone, 77);             // draws no record
  ASSERT_EQ(mesh->Unlock(0), RESULT_OK);
  EXPECT_EQ(Build(mesh).sideCount, 18u);
  ASSERT_EQ(mesh->Lock(), RESULT_OK);
  mesh->SetGroup(0, 0xFFFFFFF0u, 4, 0, 3, 1, kPrimitiveTriangleList, kCullNone, -1);  // the base wraps
  ASSERT_EQ(mesh->Unlock(0), RESULT_OK);
  EXPECT_EQ(Build(mesh).sideCount, 0u);
}

TEST_F(StencilShadowTest, ListsStopAtTheirCapacityOf200PositionsPerVertex) {
  // One vertex at SetCaster: room for 200 positions. The mesh then grows to 20 separate lit
  // triangles, 360 positions per list, without a new SetCaster.
  C3DObject* mesh = BuildMesh({{0, 0, 0}}, {{{}, kPrimitiveTriangleList}});
  ASSERT_EQ(shadow->SetCaster(0, mesh, &matrix, nullptr, nullptr), RESULT_OK);
  EXPECT_EQ(shadow->GetCaster(0)->capacity, 200u);
  std::vector<C3DVector3> positions;
  std::vector<uint32_t> indices;
  for (uint32_t t = 0; t < 20; ++t) {
    const float x = 10.0f * t;
    positions.insert(positions.end(), {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}});
    indices.insert(indices.end(), {3 * t, 3 * t + 1, 3 * t + 2});
  }
  ASSERT_EQ(mesh->Create(1, 60, 60), RESULT_OK);
  ASSERT_EQ(mesh->Lock(), RESULT_OK);
  for (uint32_t v = 0; v < 60; ++v) {
    mesh->SetVertexPosition(v, positions[v].x, positions[v].y, positions[v].z);
    mesh->SetIndex(v, indices[v]);
  }
  mesh->SetGroup(0, 0, 60, 0, 60, 20, kPrimitiveTriangleList, kCullNone, -1);
  ASSERT_EQ(mesh->Unlock(0), RESULT_OK);
  ASSERT_EQ(shadow->BuildVolume(0), RESULT_OK);
  EXPECT_EQ(shadow->GetCaster(0)->sideCount, 200u);
  EXPECT_EQ(shadow->GetCaster(0)->capCount, 200u);
}

TEST_F(StencilShadowTest, CastersThatCannotCastAreLeftEmpty) {
  C3DObject* mesh = BuildMesh(kQuad, {{{0, 1, 2}, kPrimitiveTriangleList}});
  // Past the caster count.
  EXPECT_EQ(shadow->SetCaster(2, mesh, &matrix, nullptr, nullptr), RESULT_FAILED);
  EXPECT_EQ(shadow->BuildVolume(2), RESULT_FAILED);
  // No object, no matrix.
  EXPECT_EQ(Build(nullptr).sideCount, 0u);
  ASSERT_EQ(shadow->SetCaster(1, mesh, nullptr, nullptr, nullptr), RESULT_OK);
  EXPECT_EQ(shadow->BuildVolume(1), RESULT_OK);
  EXPECT_EQ(shadow->GetCaster(1)->sideCount, 0u);
  // Lists that could not be had.
  MemoryFailNthAllocation(2);
  EXPECT_EQ(shadow->SetCaster(0, mesh, &matrix, nullptr, nullptr), RESULT_OUT_OF_MEMORY);
  MemoryFailNthAllocation(0);
  EXPECT_EQ(shadow->GetCaster(0)->capacity, 0u);
  EXPECT_EQ(shadow->BuildVolume(0), RESULT_OK);
  EXPECT_EQ(shadow->GetCaster(0)->sideCount, 0u);
  // More vertices than 16-bit vertex numbers allow.
  ASSERT_EQ(shadow->SetCaster(0, mesh, &matrix, nullptr, nullptr), RESULT_OK);
  ASSERT_EQ(mesh->Create(1, kShadowMaxVertices + 1, 3), RESULT_OK);
  ASSERT_EQ(mesh->Lock(), RESULT_OK);
  mesh->SetVertexPosition(1, 1, 0, 0);
  mesh->SetVertexPosition(2, 0, 1, 0);
  mesh->SetIndicesSequential();
  mesh->SetGroup(0, 0, 3, 0, 3, 1, kPrimitiveTriangleList, kCullNone, -1);
  ASSERT_EQ(mesh->Unlock(0), RESULT_OK);
  EXPECT_EQ(shadow->BuildVolume(0), RESULT_OK);
  EXPECT_EQ(shadow->GetCaster(0)->sideCount, 0u);
}

TEST_F(StencilShadowTest, CreateReadsTheSettingAndMakesEmptyUnboundedCasters) {
  const std::string text = "[STENCIL_SHADOW]\nSHOW_CONSTRUCT=1\n";
  CUtilsParameters store(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()));
  Data().worldParameters = &store;
  C3DStencilShadow* shown = renderer->CreateStencilShadow(3, 0xFF808080);
  Data().worldParameters = nullptr;
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->GetShowConstruction());
  EXPECT_FALSE(shadow->GetShowConstruction());
  EXPECT_EQ(shown->GetColor(), 0xFF808080u);
  EXPECT_EQ(shown->GetCasterCount(), 3u);
  const ShadowCaster* c = shown->GetCaster(2);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->object, nullptr);
  EXPECT_EQ(c->boxMaximum.x, 3.4028235e38f);
  EXPECT_EQ(c->boxMinimum.z, -3.4028235e38f);
  EXPECT_EQ(shown->GetCaster(3), nullptr);

  // Out of memory for the caster table: no shadow, nothing listed, nothing leaked.
  const size_t listed = renderer->m_listStencilShadow.GetCount();
  MemoryFailNthAllocation(2);  // the shadow itself, then its table
  EXPECT_EQ(renderer->CreateStencilShadow(4, 0), nullptr);
  MemoryFailNthAllocation(0);
  EXPECT_EQ(renderer->m_listStencilShadow.GetCount(), listed);
}

}  // namespace
