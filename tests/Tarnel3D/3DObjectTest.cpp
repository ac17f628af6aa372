/*
 * Drives a mesh through creation, editing, drawing and release, and compares its answers and the
 * logged calls with exact expectations. Meshes come from the fixture's renderer, which lists their
 * index objects in m_plistObjectsIndex; that list and the log show when an index object is made or
 * given up. The log is shared by mesh and index object, so a test empties it with TakeCalls after
 * its setup and before the step it checks. Vertex writes go between Lock and Unlock, and group
 * settings pass through the mesh to its index object.
 */
#include "Tarnel3D/3DObject.h"

#include <gtest/gtest.h>

#include <cstring>

#include "3DObjectTestWorld.h"
#include "Tarnel3D/3DObjectIndex.h"
#include "TarnelUtils/UtilsMemory.h"

namespace {

using test::GroupSpec;
using Calls = std::vector<std::string>;

// Gives these tests a suite name of their own. GoogleTest builds a new fixture for each test, so
// renderer, world and log start afresh every time.
class ObjectTest : public test::MeshTest {};

// One row of the index size table: what is asked for, and what Create settles on.
struct SizeCase {
  const char* name;
  uint32_t kindFlags;
  uint32_t vertices;
  uint32_t indices;
  uint32_t sizeCode;
  // Only the two index size bits of the kind flags as they stand after Create; 0 means that
  // neither is set.
  uint32_t kindAfter;
};

TEST_F(ObjectTest, TheIndexSizeFollowsTheFlagsThenTheCounts) {
  // Without a flag the index count decides, and 0xFFFF still counts as small. A 16-bit request
  // outweighs the index count but not the vertex count: at 0x10000 vertices the mesh goes to 32
  // bits and its kind flag is switched to match. A size picked from the counts is not written back
  // to the flags.
  const SizeCase cases[] = {
      {"few vertices and indices", 0, 4, 6, kIndexSize16, 0},
      {"exactly 0xFFFF indices", 0, 4, 0xFFFF, kIndexSize16, 0},
      {"one index more", 0, 4, 0x10000, kIndexSize32, 0},
      {"16-bit asked for", kObjectIndex16, 4, 0x10000, kIndexSize16, kObjectIndex16},
      {"32-bit asked for", kObjectIndex32, 4, 6, kIndexSize32, kObjectIndex32},
      {"too many vertices for 16 bits", kObjectIndex16, 0x10000, 6, kIndexSize32, kObjectIndex32},
      {"0xFFFF vertices", kObjectIndex16, 0xFFFF, 6, kIndexSize16, kObjectIndex16},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::RecordingObject* mesh = NewMesh(kObjectLayoutNormal | c.kindFlags);
    ASSERT_EQ(mesh->Create(1, c.vertices, c.indices), RESULT_OK);
    EXPECT_EQ(mesh->GetIndexObject()->GetSizeCode(), c.sizeCode);
    EXPECT_EQ(mesh->GetKindFlags() & (kObjectIndex16 | kObjectIndex32), c.kindAfter);
    // The buffer call reports bytes per index, 2 or 4, which is not the same number as the size
    // code.
    uint8_t elementSize = 0;
    EXPECT_NE(mesh->GetIndexBuffer(&elementSize), nullptr);
    EXPECT_EQ(elementSize, c.sizeCode == kIndexSize16 ? 2 : 4);
    renderer->DeleteObject(mesh);
  }
}

TEST_F(ObjectTest, CreateStartsFromDefaultMaterialsNoTexturesAndZeroedVertices) {
  test::RecordingObject* mesh = NewMesh();
  ASSERT_EQ(mesh->Create(2, 3, 3), RESULT_OK);
  EXPECT_EQ(mesh->GetGroupCount(), 2u);
  EXPECT_EQ(mesh->GetVertexCount(), 3u);
  for (uint32_t g = 0; g < 2; ++g) {
    const MeshMaterial* material = mesh->GetMaterial(g);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(std::memcmp(material, &kDefaultMaterial, sizeof(MeshMaterial)), 0);
    EXPECT_EQ(material->diffuse[3], 0.0f);
    EXPECT_EQ(mesh->GetGroupTexture(g, 0), nullptr);
    EXPECT_EQ(mesh->GetGroupTexture(g, 1), nullptr);
  }
  // Two groups have materials 0 and 1; asking one past the end gives null.
  EXPECT_EQ(mesh->GetMaterial(2), nullptr);
  uint8_t vertexSize = 0;
  const auto* bytes = static_cast<const uint8_t*>(mesh->GetVertexBuffer(&vertexSize));
  // The loop covers 3 * 40 = 120 bytes, so it relies on this layout's vertex being exactly 40
  // bytes.
  ASSERT_EQ(vertexSize, 40);
  for (size_t i = 0; i < 3 * 40u; ++i) EXPECT_EQ(bytes[i], 0) << i;
}

TEST_F(ObjectTest, ASecondCreateReplacesTheIndexObjectAndLeavesNoStalePointer) {
  test::RecordingObject* mesh = NewMesh();
  ASSERT_EQ(mesh->Create(1, 3, 3), RESULT_OK);
  // Drops the calls of the first Create, so the comparison below sees only those of the second.
  test::TakeCalls();
  ASSERT_EQ(mesh->Create(2, 4, 6), RESULT_OK);
  // The old index object is released and deleted before the new one is initialised. The list then
  // holds one object, so the old one has left it.
  EXPECT_EQ(test::TakeCalls(), (Calls{"Index.Release", "Index.Delete", "Index.Init"}));
  EXPECT_NE(mesh->GetIndexObject(), nullptr);
  EXPECT_EQ(renderer->m_plistObjectsIndex.GetCount(), 1u);
  EXPECT_EQ(mesh->GetIndexObject()->GetGroupCount(), 2u);
  EXPECT_EQ(mesh->GetIndexObject()->GetIndexCount(), 6u);
}

TEST_F(ObjectTest, CreateWithoutGroupsSucceedsWithEmptyTables) {
  test::RecordingObject* mesh = NewMesh();
  ASSERT_EQ(mesh->Create(0, 0, 0), RESULT_OK);
  // The setters return how many groups they changed, which is 0 for an empty table and not an
  // error.
  EXPECT_EQ(mesh->SetPrimitiveType(kPrimitiveTriangleFan), 0u);
  EXPECT_EQ(mesh->SetCullMode(kCullClockwise), 0u);
  EXPECT_EQ(mesh->GetGroupPrimitiveType(0), -1);  // past the table
}

TEST_F(ObjectTest, AFailedCreateKeepsCountsThatMatchTheTablesItHas) {
  test::RecordingObject* mesh = NewMesh();
  ASSERT_EQ(mesh->Create(2, 3, 3), RESULT_OK);
  // Each allocation of a second Create in turn: the texture table, the material table, the index
  // object, its list node, its group table, its indices, the vertices.
  for (uint64_t failing = 1; failing <= 7; ++failing) {
    SCOPED_TRACE(failing);
    // Makes one allocation fail, counted from here. It is turned off right after Create, so that
    // the checks and the rebuild below can allocate.
    MemoryFailNthAllocation(failing);
    const TResult created = mesh->Create(5, 9, 9);
    MemoryFailNthAllocation(0);
    EXPECT_EQ(created, RESULT_FAILED);
    const uint32_t groups = mesh->GetGroupCount();
    // Depending on how far Create got, the mesh reports the old 2 groups or the new 5. Either is
    // fine as long as the material table has exactly that many entries, which the next two checks
    // probe at its last entry and one past it.
    EXPECT_TRUE(groups == 2 || groups == 5);
    EXPECT_NE(mesh->GetMaterial(groups - 1), nullptr);
    EXPECT_EQ(mesh->GetMaterial(groups), nullptr);
    // Whatever vertex count is reported is backed by storage.
    mesh->Lock();
    for (uint32_t v = 0; v < mesh->GetVertexCount(); ++v) mesh->SetVertexPosition(v, 1.0f, 2.0f, 3.0f);
    mesh->Unlock(0);
    // Back to the starting mesh, so that each failure point is tried against the same old tables.
    ASSERT_EQ(mesh->Create(2, 3, 3), RESULT_OK);
  }
}

TEST_F(ObjectTest, InitTakesOnlyTheConstantColourBitFromTheRenderFlags) {
  // 0xFFFF sets the low sixteen render flags, and none of them reaches the kind flags. In the
  // second mesh the lighting flag is ignored too, and only the constant colour flag is carried
  // over.
  test::RecordingObject* plain = NewMesh(kObjectLayoutNormal, 0xFFFF);
  EXPECT_EQ(plain->GetKindFlags(), kObjectLayoutNormal);
  test::RecordingObject* constant = NewMesh(kObjectLayoutNormal, kRenderConstantColor | kRenderLighting);
  EXPECT_EQ(constant->GetKindFlags(), kObjectLayoutNormal | kObjectConstantColor);
  EXPECT_EQ(constant->GetPointSize(), 100.0f);  // Init's point size 1.0 of 0 .. 100
  EXPECT_EQ(constant->GetColor(), 0xFFFFFFFFu);
  EXPECT_NE(constant->GetMatrix(), nullptr);
  EXPECT_EQ(std::memcmp(constant->GetMatrix(), &kIdentityMatrix, sizeof(C3DMatrix)), 0);
}

TEST_F(ObjectTest, ColourAndPointSize) {
  test::RecordingObject* mesh = NewMesh();
  mesh->SetColor(0x11223344);
  mesh->SetAlpha(128);
  // 128 is 0x80 and replaces the top byte 0x11; the three colour bytes stay.
  EXPECT_EQ(mesh->GetColor(), 0x80223344u);
  mesh->SetPointSize(0.5f);
  EXPECT_EQ(mesh->GetPointSize(), 50.0f);
  Data().pointSizeMin = 10.0f;
  mesh->SetPointSize(0.5f);
  EXPECT_EQ(mesh->GetPointSize(), 45.0f);  // (MAX - MIN) x fraction, MIN not added back
}

TEST_F(ObjectTest, TransformOperationsChangeTheMatrixInUse) {
  test::RecordingObject* mesh = NewMesh();
  mesh->SetPosition(C3DVector3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(mesh->GetMatrix()->m[12], 1.0f);
  C3DMatrix outside = kIdentityMatrix;
  // The mesh now works on outside itself and not on a copy, as the Move below shows, so the matrix
  // must live for as long as it is in use.
  mesh->SetMatrixPointer(&outside);
  mesh->Move(C3DVector3(5.0f, 0.0f, 0.0f));
  EXPECT_EQ(outside.m[12], 5.0f);
  C3DMatrix scaled = kIdentityMatrix;
  scaled.m[0] = 2.0f;
  mesh->SetMatrix(&scaled);
  // SetMatrix copies its values into the matrix in use, so outside changes and scaled is not
  // adopted.
  EXPECT_EQ(outside.m[0], 2.0f);
  C3DMatrix* own = mesh->UseOwnMatrix();
  EXPECT_EQ(own, mesh->GetMatrix());
  EXPECT_EQ(own->m[12], 1.0f);  // the own matrix kept its translation
  mesh->Identity();
  EXPECT_EQ(own->m[12], 0.0f);
}

TEST_F(ObjectTest, ReleaseKeepsCountColourFlagsAndResetsTheMatrix) {
  test::RecordingObject* mesh = NewMesh(kObjectLayoutNormal | kObjectShareable);
  ASSERT_EQ(mesh->Create(2, 4, 6), RESULT_OK);
  mesh->SetColor(0x12345678);
  mesh->SetPosition(C3DVector3(1.0f, 2.0f, 3.0f));
  test::TakeCalls();
  EXPECT_EQ(mesh->Release(), RESULT_OK);
  // The mesh logs its own release first and then gives up its index object, which is released
  // before it is deleted.
  EXPECT_EQ(test::TakeCalls(), (Calls{"Object.Release", "Index.Release", "Index.Delete"}));
  EXPECT_EQ(mesh->GetIndexObject(), nullptr);
  EXPECT_EQ(mesh->GetGroupCount(), 0u);
  EXPECT_EQ(mesh->GetMaterial(0), nullptr);
  // The vertex count outlives Release while the group count drops to 0, so a nonzero vertex count
  // does not mean that the mesh still has groups.
  EXPECT_EQ(mesh->GetVertexCount(), 4u);
  EXPECT_EQ(mesh->GetColor(), 0x12345678u);
  EXPECT_EQ(mesh->GetKindFlags(), kObjectLayoutNormal | kObjectShareable);
  EXPECT_EQ(mesh->GetMatrix()->m[12], 0.0f);
}

TEST_F(ObjectTest, ReleaseFailsAndKeepsTheIndexObjectTheRendererRefuses) {
  test::RecordingObject* mesh = NewMesh();
  ASSERT_EQ(mesh->Create(1, 3, 3), RESULT_OK);
  C3DObjectIndex* index = mesh->GetIndexObject();
  // The object itself stays alive; only its list entry goes, which is enough for the renderer to
  // refuse it.
  renderer->m_plistObjectsIndex.Remove(reinterpret_cast<uintptr_t>(index));  // no longer the renderer's
  EXPECT_EQ(mesh->Release(), RESULT_FAILED);
  EXPECT_EQ(mesh->GetIndexObject(), nullptr);  // forgotten as the one in use
  // The mesh tracks the index object in use apart from the one it owns. A refused release clears
  // the first and keeps the second, so the object is not lost and Release can be tried again.
  EXPECT_EQ(mesh->GetIndexBuffer(nullptr), index->GetIndexBuffer(nullptr));  // still the own one
  // Back on the list, the object is accepted, so the second Release succeeds and nothing is left
  // over.
  ASSERT_EQ(renderer->m_plistObjectsIndex.AddTail(reinterpret_cast<uintptr_t>(index)), RESULT_OK);
  EXPECT_EQ(mesh->Release(), RESULT_OK);
}

TEST_F(ObjectTest, GroupOperationsGoToTheIndexObjectInUse) {
  test::RecordingObject* mesh = BuildMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
                                          {{{0, 1, 2}}, {{1, 3, 2}, kPrimitiveTriangleList, 0, 0, 5}});
  EXPECT_EQ(mesh->SetPrimitiveType(kPrimitiveTriangleFan), 2u);
  EXPECT_EQ(mesh->GetGroupPrimitiveType(1), kPrimitiveTriangleFan);
  mesh->SetGroupCullMode(1, kCullClockwise);
  EXPECT_EQ(mesh->GetGroupCullMode(1), kCullClockwise);
  EXPECT_EQ(mesh->GetGroupCullMode(0), kCullNone);
  mesh->GetIndexObject()->GetGroup(1)->materialId = 9;
  DrawGroup record{};
  // A marker value: GetGroup fills in the other fields checked here but does not write materialId,
  // so a caller has to set it beforehand.
  record.materialId = -3;
  mesh->GetGroup(1, &record);
  EXPECT_EQ(record.materialId, -3);  // left as it was
  EXPECT_EQ(record.id, 5);
  EXPECT_EQ(record.firstIndex, 3u);
  EXPECT_EQ(record.cullMode, kCullClockwise);
  // The indices were 0 1 2 1 3 2. Afterwards positions 1 and 2 hold 0 and 1, the second group is
  // untouched, and the result 3 equals 1 + 2.
  EXPECT_EQ(mesh->SetIndicesRange(1, 2), 3u);
  EXPECT_EQ(Indices(mesh, 6), (std::vector<uint32_t>{0, 0, 1, 1, 3, 2}));
}

TEST_F(ObjectTest, DrawingWalksThePositionsAndDrawsTheRecordEachIdNames) {
  // Position 0 names record 2, position 1 record 0, position 2 record 1.
  test::RecordingObject* mesh =
      BuildMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
                {{{0, 1, 2}, kPrimitiveTriangleList, 0, 0, 2}, {{0, 1, 2, 3}, kPrimitiveTriangleStrip, 0, 0, 0},
                 {{0, 1}, kPrimitiveLineList, 0, 0, 1}});
  // The id stored at a position is the number of the record to draw there, so drawing order can
  // differ from table order. Position 3 is past the table and gives -1.
  EXPECT_EQ(mesh->GetDrawnGroupNumber(0), 2);
  EXPECT_EQ(mesh->GetDrawnGroupNumber(1), 0);
  EXPECT_EQ(mesh->GetDrawnGroupNumber(3), -1);
  test::TakeCalls();
  mesh->Render();
  // Position 0 names record 2, whose two indices start at 3 + 4 = 7 and make one line. Record 0
  // follows with one triangle from index 0, then record 1 with its strip of four from index 3,
  // which is two triangles.
  EXPECT_EQ(test::TakeCalls(),
            (Calls{"Object.Render", "Index.ApplyGroup(0,7,2)", "Object.DrawPrimitives(2,7,1,3,0)",
                   "Index.ApplyGroup(0,0,3)", "Object.DrawPrimitives(0,0,1,1,0)", "Index.ApplyGroup(0,3,4)",
                   "Object.DrawPrimitives(1,3,2,0,0)"}));
  // The argument is a record number and is not looked up through the ids: it draws record 1, where
  // position 1 in Render drew record 0.
  mesh->RenderGroup(1);
  EXPECT_EQ(test::TakeCalls(),
            (Calls{"Object.RenderGroup(1)", "Index.ApplyGroup(0,3,4)", "Object.DrawPrimitives(1,3,2,0,0)"}));
  // An id past the table draws nothing for its position.
  mesh->SetGroup(0, 0, 4, 0, 3, 1, kPrimitiveTriangleList, kCullNone, 9);
  mesh->Render();
  // The log was emptied after RenderGroup, so this counts the last Render alone: positions 1 and 2
  // still draw their records.
  EXPECT_EQ(test::CallsStartingWith("Object.DrawPrimitives").size(), 2u);
}

TEST_F(ObjectTest, TheBaseAnswersTheSubclassOperationsWithFailureNullOrZero) {
  test::RecordingObject* mesh = NewMesh();
  ASSERT_EQ(mesh->Create(1, 1, 1), RESULT_OK);
  C3DObject& base = *mesh;
  // The qualified name bypasses virtual dispatch, so the base class body runs and not an override
  // in RecordingObject.
  EXPECT_EQ(base.C3DObject::MakePrimitive(kShapeSphere, nullptr), RESULT_FAILED);
  EXPECT_EQ(base.C3DObject::LoadTextureFromFile(0, 0, u"a.png", 0), RESULT_FAILED);
  EXPECT_EQ(base.C3DObject::GetGroupTexture(0, 0), nullptr);
  EXPECT_EQ(base.C3DObject::SetTexture(nullptr, 0), 0u);
  EXPECT_EQ(base.C3DObject::BuildRenderStates(), RESULT_FAILED);
  EXPECT_EQ(base.C3DObject::SaveTextureToFile(u"a.png"), RESULT_FAILED);
  EXPECT_EQ(base.C3DObject::GetVertexBuffer(nullptr), nullptr);
  // Starts at 1 so that the 0 checked below must have been written by the base.
  C3DVector3 p(1, 1, 1);
  base.C3DObject::GetVertexPosition(&p, 0);
  EXPECT_EQ(p.x, 0.0f);
  EXPECT_EQ(base.C3DObject::GetVertexColor(0), 0u);
}

}  // namespace
