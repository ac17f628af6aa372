// Merging meshes and the normal lines.
#include <gtest/gtest.h>

#include "3DObjectTestWorld.h"
#include "Tarnel3D/3DTexture.h"

namespace {

using test::GroupSpec;

// Fixture with two source meshes of 10 vertices and 3 groups between them. The first gives one
// group and the second two, so in a merge the strip is group 0, the list group 1 and the fan group
// 2, and vertex v of the second source becomes vertex 4 + v. MeshTest::SetUp has to run first,
// because the meshes are built through that base.
class ObjectMergeTest : public test::MeshTest {
 protected:
  void SetUp() override {
    MeshTest::SetUp();
    // 4 vertices in one strip; 6 vertices in a list and a fan, the second object moved by +10 x.
    first = BuildMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{{0, 1, 2, 3}, kPrimitiveTriangleStrip}});
    second = BuildMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}, {3, 0, 0}},
                       {{{0, 1, 2}, kPrimitiveTriangleList, 0, 3}, {{0, 1, 2}, kPrimitiveTriangleFan, 3, 3}},
                       kObjectLayoutNormal, kRenderCullClockwise);
    // Differs from the clockwise flag the mesh was built with, so the merge has two cull modes to
    // choose between for this group.
    second->SetGroupCullMode(0, kCullCounterClockwise);
    second->Move(C3DVector3(10.0f, 0.0f, 0.0f));
    sources[0] = first;
    sources[1] = second;
  }

  test::RecordingObject* first = nullptr;
  test::RecordingObject* second = nullptr;
  C3DObject* sources[2] = {};
};

TEST_F(ObjectMergeTest, LaterSourcesHaveTheirBasesAndFirstIndicesRaisedAndKeepTheirIndexValues) {
  test::RecordingObject* merged = NewMesh(kObjectLayoutNormal | kObjectNormalsPending);
  ASSERT_EQ(merged->MakeFromObjects(sources, 2, nullptr), RESULT_OK);
  EXPECT_EQ(merged->GetGroupCount(), 3u);
  EXPECT_EQ(merged->GetVertexCount(), 10u);
  // The values repeat from 0 because each group adds its base vertex when it is drawn: the fan's
  // last index is 2 and its base is 4 + 3 = 7, which gives merged vertex 9.
  EXPECT_EQ(Indices(merged, 10), (std::vector<uint32_t>{0, 1, 2, 3, 0, 1, 2, 0, 1, 2}));
  const DrawGroup strip = Group(merged, 0);
  EXPECT_EQ(strip.baseVertex, 0u);
  // Four strip indices make 4 - 2 = 2 triangles.
  EXPECT_EQ(strip.primitiveCount, 2u);
  EXPECT_EQ(strip.primitiveKind, kPrimitiveTriangleStrip);
  const DrawGroup list = Group(merged, 1);
  EXPECT_EQ(list.baseVertex, 4u);
  EXPECT_EQ(list.firstIndex, 4u);
  EXPECT_EQ(list.id, 1);
  const DrawGroup fan = Group(merged, 2);
  EXPECT_EQ(fan.baseVertex, 7u);
  EXPECT_EQ(fan.vertexCount, 3u);
  EXPECT_EQ(fan.firstIndex, 7u);
  EXPECT_EQ(fan.indexCount, 3u);
  EXPECT_EQ(fan.primitiveKind, kPrimitiveTriangleFan);
  // The source's render flags choose the cull mode over its groups' own.
  EXPECT_EQ(list.cullMode, kCullClockwise);
  EXPECT_EQ(strip.cullMode, kCullNone);
  // Positions through the sources' matrices; the pending normals were dropped before Create.
  EXPECT_EQ(Position(merged, 9).x, 13.0f);
  // The first source was not moved, so its vertex 3 keeps x = 1. Vertex 9 above is the second
  // source's vertex 5, at 3 + 10.
  EXPECT_EQ(Position(merged, 3).x, 1.0f);
  EXPECT_EQ(merged->GetKindFlags() & kObjectNormalsPending, 0u);
  EXPECT_EQ(test::Length(Normal(merged, 0)), 0.0f);
  for (const test::RecordingObject* mesh : {first, second, merged}) ExpectBalanced(mesh);
  // The sources were bracketed without commit.
  EXPECT_TRUE(test::CallsStartingWith("Object.Unlock(1)").size() == 1);
}

TEST_F(ObjectMergeTest, WithoutAFolderTheGroupsShareTheSourcesTextures) {
  C3DTexture* texture = renderer->CreateTexture(0, 0);
  first->SetTexture(texture, 0);
  second->SetGroupTexture(texture, 1, 1);
  // One reference for each group slot that holds the texture: stage 0 of the first mesh and stage
  // 1 of the second mesh's fan.
  ASSERT_EQ(texture->GetRefCount(), 2);
  test::RecordingObject* merged = NewMesh();
  ASSERT_EQ(merged->MakeFromObjects(sources, 2, nullptr), RESULT_OK);
  // The merged strip and the merged fan add one reference each, 2 + 2.
  EXPECT_EQ(texture->GetRefCount(), 4);
  EXPECT_EQ(merged->GetGroupTexture(0, 0), texture);
  EXPECT_EQ(merged->GetGroupTexture(2, 1), texture);
  EXPECT_EQ(merged->GetGroupTexture(1, 0), nullptr);
  // Merging again releases the first merge's references.
  ASSERT_EQ(merged->MakeFromObjects(sources, 1, nullptr), RESULT_OK);
  // The merge of one source drops two references and takes one for the strip: 4 - 2 + 1 = 3.
  EXPECT_EQ(texture->GetRefCount(), 3);
}

TEST_F(ObjectMergeTest, WithAFolderTheTexturesLoadAgainFromItAndAFailureIsReported) {
  Data().dataPathLength = 0;  // textures keep their whole paths as names
  ASSERT_EQ(first->LoadTextureFromFile(kTextureShareable, 5, u"data/wall.png", 0), RESULT_OK);
  ASSERT_EQ(second->LoadOneTextureFromFile(0, 6, u"data/door.png", 1, 0), RESULT_OK);
  test::RecordingObject* merged = NewMesh();
  // The folder is put straight in front of the texture's stored name, so it has to end with its
  // own slash. The key and the flags come from the source's texture.
  ASSERT_EQ(merged->MakeFromObjects(sources, 2, u"other/"), RESULT_OK);
  C3DTexture* wall = merged->GetGroupTexture(0, 0);
  ASSERT_NE(wall, nullptr);
  EXPECT_NE(wall, first->GetGroupTexture(0, 0));  // its own request: the name is another file
  EXPECT_EQ(std::u16string(wall->GetName()), u"other/data/wall.png");
  EXPECT_EQ(wall->GetKey(), 5u);
  EXPECT_EQ(wall->GetFlags(), kTextureShareable);
  EXPECT_NE(merged->GetGroupTexture(2, 0), nullptr);

  // Set only now, so that the loads above succeed and the ones in the next merge fail.
  test::Script().textureLoad = RESULT_FAILED;
  // A failed result here does not mean an untouched mesh: groups and vertices are in place and
  // only the textures are lacking. A missing source, tested below, fails before anything changes.
  EXPECT_EQ(merged->MakeFromObjects(sources, 2, u"other/"), RESULT_FAILED);
  EXPECT_EQ(merged->GetGroupCount(), 3u);  // the merge itself went on
  EXPECT_EQ(merged->GetVertexCount(), 10u);
}

TEST_F(ObjectMergeTest, NormalLinesRunFromEachTransformedVertexAlongItsNormal) {
  second->Lock();
  second->SetVertexNormal(5, 0.0f, 0.0f, 1.0f);
  second->Unlock(0);
  test::RecordingObject* lines = NewMesh();
  // Source vertex n, counted across both meshes, becomes line vertices 2n and 2n + 1, so 10
  // vertices give 20 and 10 lines.
  ASSERT_EQ(lines->MakeNormalsLines(sources, 2, 2.0f, 0xFF00FF00), RESULT_OK);
  EXPECT_EQ(lines->GetVertexCount(), 20u);
  const DrawGroup group = Group(lines, 0);
  EXPECT_EQ(group.indexCount, 20u);
  EXPECT_EQ(group.primitiveCount, 10u);
  EXPECT_EQ(group.primitiveKind, kPrimitiveLineList);
  // Vertices 18 and 19 belong to source vertex 9, the second mesh's vertex 5. It starts at x = 3 +
  // 10 and its end lies 2.0 times the normal (0, 0, 1) away, at z = 2.
  const C3DVector3 from = Position(lines, 18);
  const C3DVector3 to = Position(lines, 19);
  EXPECT_EQ(from.x, 13.0f);
  EXPECT_EQ(to.x, 13.0f);
  EXPECT_EQ(to.z, 2.0f);
  lines->Lock();
  EXPECT_EQ(lines->GetVertexColor(19), 0xFF00FF00u);
  lines->Unlock(0);
  EXPECT_EQ(Indices(lines, 3), (std::vector<uint32_t>{0, 1, 2}));
  ASSERT_EQ(lines->MakeNormalsLines(sources, 2, 0.0f, 0), RESULT_OK);
  EXPECT_EQ(Position(lines, 19).z, Position(lines, 18).z);  // degenerate at the vertex
  ExpectBalanced(lines);
}

TEST_F(ObjectMergeTest, AMissingSourceIsRefusedBeforeTheMeshChanges) {
  test::RecordingObject* merged = NewMesh();
  ASSERT_EQ(merged->MakeFromObjects(sources, 2, nullptr), RESULT_OK);
  // The hole comes after a valid source, so the whole array must be checked before the first
  // source is merged.
  C3DObject* holes[2] = {first, nullptr};
  EXPECT_EQ(merged->MakeFromObjects(holes, 2, nullptr), RESULT_FAILED);
  EXPECT_EQ(merged->MakeNormalsLines(nullptr, 1, 1.0f, 0), RESULT_FAILED);
  // Still the three groups of the first merge, after both refusals.
  EXPECT_EQ(merged->GetGroupCount(), 3u);
}

}  // namespace
