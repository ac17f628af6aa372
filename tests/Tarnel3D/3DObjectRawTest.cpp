/*
 * Exercises C3DObjectRaw from building a model and taking its bounds to loading and saving it
 * through memory, files and archives. Tests that build a model call Allocate first, then add
 * groups and vertices, and run FinalizeGroups before they read ranges or indices, which that call
 * fills in. Loading and saving go by the extension, so the same bytes are offered under accepted
 * and refused names. An allocation failure switched on by a test is switched off again in
 * TearDown.
 */
#include "Tarnel3D/3DObjectRaw.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>

#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsPacker.h"
#include "support/ModelBytes.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace {

class RawModelTest : public ::testing::Test {
 protected:
  void TearDown() override {
    MemoryFailNthAllocation(0);
    raw.Free();
  }

  const RawModelData& Data() const { return *raw.GetData(); }

  // Vertex i of group g lies at x = 10g + i, y = -x, z = x / 2, so a coordinate tells which vertex
  // it came from: vertex 2 of group 1 is (12, -12, 6). A failed ASSERT ends this helper, not the
  // test that called it.
  void AddGroupOf(uint32_t indices, int32_t kind) {
    ASSERT_EQ(raw.AddGroups(1, kind, 0, 0, 0, 0, nullptr), RESULT_OK);
    const uint32_t group = Data().groupCount - 1;
    for (uint32_t i = 0; i < indices; ++i) {
      const float f = static_cast<float>(group * 10 + i);
      ASSERT_EQ(raw.AddVertex(group, f, -f, 0.5f * f, 0xFF000000u + i, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0), RESULT_OK);
    }
  }

  std::unique_ptr<CWorldData> world = std::make_unique<CWorldData>();
  C3DObjectRaw raw{world.get()};
};

TEST_F(RawModelTest, AllocateGivesZeroArraysIdentityAndDefaultMaterials) {
  ASSERT_EQ(raw.Allocate(2, 3, 4), RESULT_OK);
  EXPECT_EQ(Data().groupCount, 2u);
  EXPECT_EQ(Data().vertexCount, 3u);
  EXPECT_EQ(Data().indexCount, 4u);
  EXPECT_EQ(Data().indexSizeCode, 0u);
  EXPECT_EQ(Data().matrix.m[0], 1.0f);
  EXPECT_EQ(Data().matrix.m[1], 0.0f);
  EXPECT_EQ(Data().matrix.m[15], 1.0f);
  EXPECT_EQ(Data().materials[1].diffuse[3], 0.0f);
  EXPECT_EQ(Data().materials[1].power, 20.0f);
  EXPECT_EQ(Data().positions[2].y, 0.0f);
  EXPECT_EQ(Data().modifiers, nullptr);
}

TEST_F(RawModelTest, AllocateOutOfMemoryIsReportedAndLeavesNothingToLeak) {
  // All 14 rounds must fail, so Allocate(2, 3, 4) makes at least 14 allocations; should it make
  // more, the limit has to rise to cover them. Free then has to cope with a model that is only
  // partly built.
  for (uint64_t failing = 1; failing <= 14; ++failing) {
    world->lastResult = RESULT_OK;
    MemoryFailNthAllocation(failing);
    EXPECT_EQ(raw.Allocate(2, 3, 4), RESULT_OUT_OF_MEMORY) << failing;
    EXPECT_EQ(world->lastResult, RESULT_OUT_OF_MEMORY);
    raw.Free();
  }
}

TEST_F(RawModelTest, FinalizeLaysGroupsOutOneAfterTheOther) {
  ASSERT_EQ(raw.Allocate(0, 0, 0), RESULT_OK);
  AddGroupOf(3, 1);
  AddGroupOf(4, 0);
  AddGroupOf(5, 3);
  ASSERT_EQ(raw.FinalizeGroups(), RESULT_OK);
  // Groups of 3, 4 and 5 vertices start at 0, 3 and 7. Each vertex gets one index, so firstIndex
  // equals baseVertex. Kind 1 makes 3 / 3 = 1 primitive, kind 0 makes 4 - 2 = 2, and kind 3 makes
  // 5 / 2 = 2 with the fifth vertex left over.
  const uint32_t bases[] = {0, 3, 7};
  const uint32_t primitives[] = {1, 2, 2};
  for (uint32_t g = 0; g < 3; ++g) {
    const DrawGroup& group = Data().groups[g];
    EXPECT_EQ(group.id, static_cast<int32_t>(g));
    EXPECT_EQ(group.materialId, static_cast<int32_t>(g));
    EXPECT_EQ(group.baseVertex, bases[g]);
    EXPECT_EQ(group.firstIndex, bases[g]);
    EXPECT_EQ(group.primitiveCount, primitives[g]);
  }
  // Indices count from 0 again in each group, because they are relative to its baseVertex.
  const uint32_t indices[] = {0, 1, 2, 0, 1, 2, 3, 0, 1, 2, 3, 4};
  ASSERT_EQ(Data().indexCount, 12u);
  for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(Data().indices[i], indices[i]) << i;
}

TEST_F(RawModelTest, AddGroupsSetsKindCullExtrasAndName) {
  ASSERT_EQ(raw.Allocate(1, 0, 0), RESULT_OK);
  // Made before the groups are added, so AddGroups has to extend the table: with 3 groups of 7
  // slots, slot 20 checked below is the last one and must be empty.
  ASSERT_EQ(raw.AllocateModifierTable(), RESULT_OK);
  EXPECT_EQ(raw.AddGroups(0, 1, 0, 0, 0, 0, "x"), RESULT_OK);
  EXPECT_EQ(Data().groupCount, 1u);
  ASSERT_EQ(raw.AddGroups(2, 4, 2, 11, 12, 13, "rope"), RESULT_OK);
  ASSERT_EQ(Data().groupCount, 3u);
  EXPECT_EQ(Data().groups[2].primitiveKind, 4);
  EXPECT_EQ(Data().groups[2].cullMode, 2);
  EXPECT_EQ(Data().extras[2].words[2], 13u);
  EXPECT_STREQ(Data().groupNames[1].text, "rope");
  EXPECT_EQ(Data().materials[2].power, 20.0f);
  EXPECT_EQ(Data().modifiers[20], nullptr);
  EXPECT_EQ(raw.AddVertex(3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), RESULT_FAILED);
  // A name longer than the slot is cut to it.
  ASSERT_EQ(raw.AddGroups(1, 1, 0, 0, 0, 0, std::string(400, 'n').c_str()), RESULT_OK);
  // 259 characters and the closing zero fill the slot. The loader refuses a longer name, while
  // AddGroups shortens it and succeeds.
  EXPECT_EQ(std::string(Data().groupNames[3].text).size(), 259u);
}

TEST_F(RawModelTest, AppendGroupFromCopiesTheVertexEachIndexNames) {
  C3DObjectRaw other(world.get());
  ASSERT_EQ(other.Allocate(1, 4, 6), RESULT_OK);
  RawModelData& source = *other.GetData();
  // Base vertex 1, 3 vertices, 6 indices, 2 triangles. The copy makes one vertex per index, so
  // index 0 gives vertex 0 + 1 = 1, and vertices 1 to 3 each appear twice.
  source.groups[0] = DrawGroup{0, 0, 1, 3, 0, 6, 2, 1, 2};
  const uint32_t indices[] = {0, 1, 2, 2, 1, 0};
  for (uint32_t i = 0; i < 6; ++i) source.indices[i] = indices[i];
  for (uint32_t v = 0; v < 4; ++v) source.positions[v] = C3DVector3(static_cast<float>(v), 0, 0);
  SetRawName(&source.textureNames[0], "t.png", 5);
  source.textureFlags[0] = 9;
  ASSERT_EQ(raw.Allocate(0, 0, 0), RESULT_OK);
  ASSERT_EQ(raw.AppendGroupFrom(0, &other), RESULT_OK);
  ASSERT_EQ(Data().vertexCount, 6u);
  const float expected[] = {1, 2, 3, 3, 2, 1};
  for (uint32_t v = 0; v < 6; ++v) EXPECT_EQ(Data().positions[v].x, expected[v]) << v;
  EXPECT_EQ(Data().groups[0].cullMode, 2);
  EXPECT_STREQ(Data().textureNames[0].text, "t.png");
  EXPECT_EQ(Data().textureFlags[0], 9u);
  // An index naming a vertex the other model lacks is refused.
  source.indices[3] = 3;
  // Index 3 plus base 1 is 4, and the other model's last vertex is 3. The next line asks for a
  // group it does not have.
  EXPECT_EQ(raw.AppendGroupFrom(0, &other), RESULT_FAILED);
  EXPECT_EQ(raw.AppendGroupFrom(1, &other), RESULT_FAILED);
  other.Free();
}

TEST_F(RawModelTest, BoundingBoxesStartAtTheFloatLimits) {
  ASSERT_EQ(raw.Allocate(0, 0, 0), RESULT_OK);
  C3DVector3 minimum, maximum;
  raw.GetBoundingBox(&minimum, &maximum);
  EXPECT_EQ(minimum.x, FLT_MAX);
  EXPECT_EQ(minimum.z, 3.4028235e38f);
  EXPECT_EQ(maximum.y, FLT_MIN);
  EXPECT_EQ(maximum.z, 1.1754944e-38f);
}

TEST_F(RawModelTest, GroupBoundingBoxGoesThroughTheDrawnRecord) {
  ASSERT_EQ(raw.Allocate(0, 0, 0), RESULT_OK);
  AddGroupOf(3, 1);
  AddGroupOf(3, 1);
  ASSERT_EQ(raw.FinalizeGroups(), RESULT_OK);
  RawModelData& data = *raw.GetData();
  // Group 0 now draws record 1, so its box is that of the vertices at x = 10 to 12. The box of the
  // whole model ignores the ids and still starts at 0.
  data.groups[0].id = 1;
  C3DVector3 minimum, maximum;
  raw.GetGroupBoundingBox(0, &minimum, &maximum);
  EXPECT_EQ(minimum.x, 10.0f);
  EXPECT_EQ(maximum.x, 12.0f);
  EXPECT_EQ(minimum.y, -12.0f);
  raw.GetBoundingBox(&minimum, &maximum);
  EXPECT_EQ(minimum.x, 0.0f);
  EXPECT_EQ(maximum.z, 6.0f);
  // A record whose id names no group has an empty box.
  data.groups[1].id = 7;
  raw.GetGroupBoundingBox(1, &minimum, &maximum);
  EXPECT_EQ(minimum.x, FLT_MAX);
}

TEST_F(RawModelTest, LoadersGoByTheExtension) {
  const std::string bytes = test::ModelBytes().U32(0).U32(0).U32(0).U32(32).U32(0).str();
  // The last extension decides, in upper or lower case; in the next line the dot belongs to a
  // folder and the file b has no extension.
  EXPECT_EQ(raw.LoadFromMemory(bytes.data(), bytes.size(), u"a\\b.sil.3DX"), RESULT_OK);
  EXPECT_EQ(raw.LoadFromMemory(bytes.data(), bytes.size(), u"a.3dx\\b"), RESULT_FAILED);
  EXPECT_EQ(raw.LoadFromMemory(bytes.data(), bytes.size(), u"a.3ds"), RESULT_FAILED);
  test::TempFolder folder;
  const std::string path = folder.File("m.3dx");
  test::WriteFileBytes(path, bytes);
  EXPECT_EQ(raw.LoadFromFile(test::ToUtf16(path).c_str()), RESULT_OK);
  test::WriteFileBytes(folder.File("m.3ds"), bytes);
  EXPECT_EQ(raw.LoadFromFile(test::ToUtf16(folder.File("m.3ds")).c_str()), RESULT_FAILED);
  EXPECT_EQ(raw.LoadFromFile(test::ToUtf16(folder.File("missing.3dx")).c_str()), RESULT_FAILED);
}

// An archive entry: data size, name length, the name scrambled with the build's key, the data.
std::string ArchiveEntry(const std::string& name, const std::string& data) {
  std::string scrambled = name;
  uint8_t key[4];
  KeyBytes(TARNEL_SCRAMBLE_KEY, key);
  XorBuffer(scrambled.data(), scrambled.size(), key, sizeof(key));
  return test::ModelBytes().U32(static_cast<uint32_t>(data.size())).U32(static_cast<uint32_t>(name.size())).str() +
         scrambled + data;
}

TEST_F(RawModelTest, ArchiveEntriesAreReadWhereTheLookupLeftThem) {
  const std::string model = test::Version32Bytes(test::SampleModel(kModelPositions | kModelTextureNames));
  test::TempFolder folder;
  // The model is the second entry, so reading from the start of the archive would not find it.
  // FindPackerEntry has to come first, because LoadFromPacker reads where it leaves off. ship.png
  // holds the same model bytes and is refused for its name.
  test::WriteFileBytes(folder.File("data.pak"), ArchiveEntry("readme.txt", "not a model") +
                                                    ArchiveEntry("ship.obj.3dx", model) +
                                                    ArchiveEntry("ship.png", model));
  PackerEntry archive;
  ASSERT_EQ(PackerOpenArchive(&archive, test::ToUtf16(folder.File("data.pak")).c_str(), 0), RESULT_OK);
  ASSERT_EQ(FindPackerEntry(u"ship.obj.3dx", &archive), RESULT_OK);
  ASSERT_EQ(raw.LoadFromPacker(&archive), RESULT_OK);
  EXPECT_EQ(Data().vertexCount, 7u);
  EXPECT_STREQ(Data().textureNames[0].text, "wood.png");
  ASSERT_EQ(FindPackerEntry(u"ship.png", &archive), RESULT_OK);
  EXPECT_EQ(raw.LoadFromPacker(&archive), RESULT_FAILED);
  PackerCloseArchive(&archive);
}

TEST_F(RawModelTest, SavingToAnotherExtensionLeavesTheFileAlone) {
  ASSERT_EQ(raw.Allocate(0, 0, 0), RESULT_OK);
  test::TempFolder folder;
  for (const char* name : {"m.3ds", "m.obj", "m.3dx.bak"}) {
    test::WriteFileBytes(folder.File(name), "keep");
    // The kept text shows that the extension is checked before the file is opened for writing,
    // which would empty it.
    EXPECT_EQ(raw.SaveToFile(test::ToUtf16(folder.File(name)).c_str(), 0), RESULT_FAILED);
    EXPECT_EQ(test::ReadFileBytes(folder.File(name)), "keep");
  }
  EXPECT_EQ(raw.SaveToFile(test::ToUtf16(folder.File("m.3dx")).c_str(), 0), RESULT_OK);
  // Without groups, vertices or indices just the five header words remain; the index size word is
  // left out too.
  EXPECT_EQ(test::ReadFileBytes(folder.File("m.3dx")).size(), 20u);
}

}  // namespace
