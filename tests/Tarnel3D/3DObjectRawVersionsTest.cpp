// Files of every version, put together byte by byte, read by C3DObjectRaw.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Tarnel3D/3DObjectModifier.h"
#include "Tarnel3D/3DObjectModifierScale.h"
#include "Tarnel3D/3DObjectRaw.h"
#include "Tarnel3D/3DWorldData.h"
#include "support/ModelBytes.h"

namespace {

using test::FixtureGroup;
using test::FixtureModel;
using test::SampleModel;

// Group content flags behind the values that ExpectTextureAndMaterial compares. Extras and group
// names are not in the set; the version 32 and version 16 tests add them by hand.
constexpr uint32_t kAllGroupFields = kModelMaterials | kModelTextureNames | kModelTextureFlags | kModelTextureKeys;

// Each test turns a FixtureModel into the bytes of one version, loads them and compares the result
// with that same model, so the model is both the input and the expectation. Where a version stores
// less than the model holds, the test changes the expected values to suit.
class RawVersionsTest : public ::testing::Test {
 protected:
  // Frees the loaded arrays while world, which raw was built on, still exists.
  void TearDown() override { raw.Free(); }

  // The size goes along with the pointer because the bytes contain zeros, which would end a C
  // string early.
  TResult Load(const std::string& bytes) { return raw.LoadFromMemory(bytes.data(), bytes.size(), u"model.3dx"); }
  // Dereferences GetData without a check, so a test has to assert a successful Load before it
  // calls this.
  const RawModelData& Data() const { return *raw.GetData(); }

  // Only the version 32 test passes true for withMaterialId. For the others the field must read 0
  // whatever the model holds.
  void ExpectGroup(uint32_t g, const FixtureGroup& expected, bool withMaterialId) const {
    const DrawGroup& group = Data().groups[g];
    EXPECT_EQ(group.id, expected.id);
    EXPECT_EQ(group.materialId, withMaterialId ? expected.materialId : 0);
    EXPECT_EQ(group.baseVertex, expected.baseVertex);
    EXPECT_EQ(group.vertexCount, expected.vertexCount);
    EXPECT_EQ(group.firstIndex, expected.firstIndex);
    EXPECT_EQ(group.indexCount, expected.indexCount);
    EXPECT_EQ(group.primitiveCount, expected.primitiveCount);
    EXPECT_EQ(group.primitiveKind, expected.kind);
    EXPECT_EQ(group.cullMode, expected.cull);
  }

  void ExpectTextureAndMaterial(uint32_t g, const FixtureGroup& expected) const {
    EXPECT_STREQ(Data().textureNames[g].text, expected.texture.c_str());
    EXPECT_EQ(Data().textureFlags[g], expected.textureFlags);
    EXPECT_EQ(Data().textureKeys[g], expected.textureKey);
    const MeshMaterial& m = Data().materials[g];
    const float* words[] = {m.diffuse, m.ambient, m.specular, m.emissive};
    // The expected material is 17 floats in a row: i / 4 picks the vector and i % 4 the component,
    // so word 6 is ambient[2]. Word 16, after the four vectors, is the power.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(words[i / 4][i % 4], expected.material[i]) << i;
    EXPECT_EQ(m.power, expected.material[16]);
  }

  void ExpectVertices(const FixtureModel& model) const {
    // Asserting the count first keeps the loop from indexing past the loaded arrays. A failed
    // assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(Data().vertexCount, model.vertices.size());
    for (size_t i = 0; i < model.vertices.size(); ++i) {
      const test::FixtureVertex& v = model.vertices[i];
      EXPECT_EQ(Data().positions[i].x, v.x);
      EXPECT_EQ(Data().positions[i].z, v.z);
      EXPECT_EQ(Data().normals[i].x, v.nx);
      EXPECT_EQ(Data().normals[i].z, v.nz);
      EXPECT_EQ(Data().diffuse[i], v.diffuse);
      EXPECT_EQ(Data().specular[i], v.specular);
      EXPECT_EQ(Data().texCoords[i].x, v.u);
      EXPECT_EQ(Data().texCoords[i].y, v.v);
    }
    ASSERT_EQ(Data().indexCount, model.indices.size());
    for (size_t i = 0; i < model.indices.size(); ++i) EXPECT_EQ(Data().indices[i], model.indices[i]) << i;
  }

  // Declared before raw, whose initialiser takes this pointer. Members are destroyed in reverse
  // order, so raw goes first.
  std::unique_ptr<CWorldData> world = std::make_unique<CWorldData>();
  C3DObjectRaw raw{world.get()};
};

TEST_F(RawVersionsTest, Version32CarriesEveryField) {
  const FixtureModel model = SampleModel(kModelVertexFields | kAllGroupFields | kModelExtras | kModelGroupNames);
  ASSERT_EQ(Load(test::Version32Bytes(model)), RESULT_OK);
  ASSERT_EQ(Data().groupCount, 2u);
  for (uint32_t g = 0; g < 2; ++g) {
    ExpectGroup(g, model.groups[g], true);
    ExpectTextureAndMaterial(g, model.groups[g]);
    EXPECT_STREQ(Data().groupNames[g].text, model.groups[g].name.c_str());
    for (int w = 0; w < 3; ++w) EXPECT_EQ(Data().extras[g].words[w], model.groups[g].extras[w]);
  }
  ExpectVertices(model);
  // Code 2 stands for four bytes per index; Version32ReadsSixteenBitIndicesWithoutSign covers code
  // 1.
  EXPECT_EQ(Data().indexSizeCode, 2u);
  EXPECT_EQ(Data().modifiers, nullptr);
}

TEST_F(RawVersionsTest, Version16HasNoMaterialIdExtrasOrNames) {
  // The same flags as in the version 32 test, so any difference in the result comes from the
  // format. What it drops must read as 0 or an empty string and must not fail the load.
  const FixtureModel model = SampleModel(kModelVertexFields | kAllGroupFields | kModelExtras | kModelGroupNames);
  ASSERT_EQ(Load(test::Version16Bytes(model)), RESULT_OK);
  for (uint32_t g = 0; g < 2; ++g) {
    ExpectGroup(g, model.groups[g], false);
    ExpectTextureAndMaterial(g, model.groups[g]);
    EXPECT_STREQ(Data().groupNames[g].text, "");
    EXPECT_EQ(Data().extras[g].words[0], 0u);
  }
  ExpectVertices(model);
}

TEST_F(RawVersionsTest, Version8HasFixedTextureFieldsAndPlainIndices) {
  const FixtureModel model = SampleModel(kModelVertexFields | kAllGroupFields);
  ASSERT_EQ(Load(test::Version8Bytes(model)), RESULT_OK);
  for (uint32_t g = 0; g < 2; ++g) {
    ExpectGroup(g, model.groups[g], false);
    ExpectTextureAndMaterial(g, model.groups[g]);
  }
  ExpectVertices(model);
  // The code stays 0 here, so 0 is a valid result for a loaded model and does not mean that
  // indices are missing.
  EXPECT_EQ(Data().indexSizeCode, 0u);
}

TEST_F(RawVersionsTest, Version4StoresEachGroupsVerticesWhereItsRecordSays) {
  FixtureModel model = SampleModel(kModelVertexFields | kAllGroupFields);
  // The second group comes first in the file; its data still lands at its own ranges.
  std::swap(model.groups[0], model.groups[1]);
  // ExpectVertices still compares with the unswapped vertex and index arrays. A reader that laid
  // the groups down in file order would put the second group's vertices at position 0 and fail
  // there.
  ASSERT_EQ(Load(test::Version4Bytes(model)), RESULT_OK);
  for (uint32_t g = 0; g < 2; ++g) {
    ExpectGroup(g, model.groups[g], false);
    ExpectTextureAndMaterial(g, model.groups[g]);
  }
  ExpectVertices(model);
}

// Version 2 supplies less per group than the later formats, so the expected record is partly
// derived: the id is the group's position, and the primitive count comes from the index count.
TEST_F(RawVersionsTest, Version2BuildsItsOwnGroupRecords) {
  FixtureModel model = SampleModel(kModelVertexFields | kModelMaterials);
  model.groups[1].kind = 0;  // a strip of 6 indices: 6 / 3 primitives all the same
  ASSERT_EQ(Load(test::Version2Bytes(model)), RESULT_OK);
  for (uint32_t g = 0; g < 2; ++g) {
    FixtureGroup expected = model.groups[g];
    expected.id = static_cast<int32_t>(g);
    expected.primitiveCount = expected.indexCount / 3;
    ExpectGroup(g, expected, false);
    EXPECT_STREQ(Data().textureNames[g].text, expected.texture.c_str());
    // Flags and key are not taken from the model; both groups get the same two values.
    EXPECT_EQ(Data().textureFlags[g], 1u);
    EXPECT_EQ(Data().textureKeys[g], 0x52u);
    const MeshMaterial& m = Data().materials[g];
    // One word each from diffuse, ambient and specular, at 1, 4 + 2 and 8 + 0 in the flat
    // material.
    EXPECT_EQ(m.diffuse[1], expected.material[1]);
    EXPECT_EQ(m.ambient[2], expected.material[6]);
    EXPECT_EQ(m.specular[0], expected.material[8]);
    // The words the format does not carry keep the default material's.
    EXPECT_EQ(m.diffuse[3], kDefaultMaterial.diffuse[3]);
    EXPECT_EQ(m.emissive[0], kDefaultMaterial.emissive[0]);
    EXPECT_EQ(m.power, kDefaultMaterial.power);
  }
  ExpectVertices(model);
}

TEST_F(RawVersionsTest, Version2StripKeepsTheIndexCountThirdAsPrimitiveCount) {
  FixtureModel model;
  model.flags = kModelVertexFields;
  FixtureGroup strip;
  strip.kind = 0;
  strip.vertexCount = 8;
  strip.indexCount = 8;
  model.groups = {strip};
  model.vertices.resize(8);
  model.indices = {0, 1, 2, 3, 4, 5, 6, 7};
  ASSERT_EQ(Load(test::Version2Bytes(model)), RESULT_OK);
  // 8 / 3 rounds down to 2, while a strip of 8 indices spans 6 triangles. The count from a version
  // 2 file therefore depends on the index count alone, not on the kind.
  EXPECT_EQ(Data().groups[0].primitiveCount, 2u);
}

TEST_F(RawVersionsTest, Version2WithoutEveryVertexFieldIsRefused) {
  // Only the texture coordinate bit is cleared, and that alone makes the load fail. Version 32
  // accepts such gaps and leaves zeros.
  FixtureModel model = SampleModel(kModelVertexFields & ~kModelTexCoords);
  EXPECT_EQ(Load(test::Version2Bytes(model)), RESULT_FAILED);
}

TEST_F(RawVersionsTest, Version32WithoutContentFlagsKeepsZeroVerticesAndDefaultMaterials) {
  const FixtureModel model = SampleModel(0);
  const std::string bytes = test::Version32Bytes(model);
  // Header 20, two group records of 36, the index size word of 4 and nine indices of 4 bytes: 132
  // in all. The seven vertices add nothing, since no content flag is set, yet the loaded arrays
  // still have room for them.
  EXPECT_EQ(bytes.size(), 20u + 2 * 36 + 4 + 9 * 4);
  ASSERT_EQ(Load(bytes), RESULT_OK);
  for (uint32_t v = 0; v < 7; ++v) {
    EXPECT_EQ(Data().positions[v].x, 0.0f);
    EXPECT_EQ(Data().diffuse[v], 0u);
  }
  EXPECT_EQ(Data().materials[1].power, kDefaultMaterial.power);
  EXPECT_EQ(Data().materials[1].diffuse[3], 0.0f);
  // Indices do not depend on a content flag: the last of the nine is read although the vertices
  // are absent.
  EXPECT_EQ(Data().indices[8], 3u);
}

TEST_F(RawVersionsTest, VertexFieldsAFileLacksStayZeroEvenInReusedMemory) {
  const std::string full = test::Version32Bytes(SampleModel(kModelVertexFields));
  // Each pass keeps a single field, so the other four must come out as zero. A reader that counted
  // on fresh memory being zero could show values left by the full model.
  for (const uint32_t field : {kModelPositions, kModelNormals, kModelDiffuse, kModelSpecular, kModelTexCoords}) {
    SCOPED_TRACE(testing::Message() << std::hex << field);
    // The arrays of the full model are freed just before the same sizes are asked for again.
    ASSERT_EQ(Load(full), RESULT_OK);
    ASSERT_EQ(Load(test::Version32Bytes(SampleModel(field))), RESULT_OK);
    const RawModelData& d = Data();
    for (uint32_t v = 0; v < d.vertexCount; ++v) {
      const bool zero[] = {d.positions[v].x == 0 && d.positions[v].y == 0 && d.positions[v].z == 0,
                           d.normals[v].x == 0 && d.normals[v].y == 0 && d.normals[v].z == 0, d.diffuse[v] == 0,
                           d.specular[v] == 0, d.texCoords[v].x == 0 && d.texCoords[v].y == 0};
      const uint32_t fields[] = {kModelPositions, kModelNormals, kModelDiffuse, kModelSpecular, kModelTexCoords};
      // The field the file does carry is exempt from the zero check.
      for (size_t f = 0; f < 5; ++f) EXPECT_TRUE(fields[f] == field || zero[f]) << "vertex " << v << " field " << f;
    }
  }
}

TEST_F(RawVersionsTest, Version32ReadsSixteenBitIndicesWithoutSign) {
  FixtureModel model;
  FixtureGroup group;
  group.kind = 5;  // points
  // With 0x10000 vertices the highest vertex number is 0xFFFF, so both indices below are in range.
  group.vertexCount = 0x10000;
  group.indexCount = 2;
  group.primitiveCount = 2;
  model.groups = {group};
  model.vertices.resize(0x10000);
  model.indices = {0xFFFF, 0x8000};
  model.indexSizeCode = 1;
  ASSERT_EQ(Load(test::Version32Bytes(model)), RESULT_OK);
  EXPECT_EQ(Data().indexSizeCode, 1u);
  // Widening through a signed 16-bit type would give 0xFFFFFFFF here and 0xFFFF8000 for the next
  // one.
  EXPECT_EQ(Data().indices[0], 0xFFFFu);
  EXPECT_EQ(Data().indices[1], 0x8000u);
}

TEST_F(RawVersionsTest, Version16WithoutIndicesEndsAfterItsVertices) {
  FixtureModel model = SampleModel(kModelPositions);
  // The groups keep their vertex ranges and lose only their indices, so the vertices are still
  // loaded.
  for (FixtureGroup& group : model.groups) group.indexCount = group.primitiveCount = group.firstIndex = 0;
  model.indices.clear();
  const std::string bytes = test::Version16Bytes(model);
  // Header 20, two records of 32 and seven positions of 12 bytes: 168 in all. Nothing follows the
  // vertices, so a reader that expected an index block would run off the end.
  EXPECT_EQ(bytes.size(), 20u + 2 * 32 + 7 * 12);
  ASSERT_EQ(Load(bytes), RESULT_OK);
  EXPECT_EQ(Data().positions[6].y, 6.5f);
}

TEST_F(RawVersionsTest, ModifierBlockMarkerZeroMeansNoModifiers) {
  FixtureModel model = SampleModel(kModelPositions | kModelModifiers);
  // The flag promises a block, and the block is this single zero word. The reader must take it as
  // a complete, empty block and not go on to read entries.
  model.modifierBlock = test::ModelBytes().U32(0).str();
  ASSERT_EQ(Load(test::Version32Bytes(model)), RESULT_OK);
  EXPECT_EQ(Data().modifiers, nullptr);
}

TEST_F(RawVersionsTest, ModifierBlockGivesEachGroupItsSevenEntries) {
  FixtureModel model = SampleModel(kModelPositions | kModelModifiers);
  const std::string scale = test::ModifierRecordBytes(
      2, 2, 1, 1.0f, {{0, 0.0f}, {1, 0.0f}}, test::ModelBytes().F32(1.0f).F32(3.0f).F32(1.0f).F32(5.0f).str());
  test::ModelBytes block;
  // A nonzero word opens the block. Each group then has a nonzero word of its own and seven
  // entries, where 0 is an empty entry and a nonzero word is followed by a record.
  block.U32(7);
  block.U32(7).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);  // group 0: every entry empty
  block.U32(7).U32(7).Raw(scale).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);
  model.modifierBlock = block.str();
  ASSERT_EQ(Load(test::Version32Bytes(model)), RESULT_OK);
  ASSERT_NE(Data().modifiers, nullptr);
  // The table is flat, with seven places per group: group 1, entry 0 is at 1 * 7 + 0 = 7, and the
  // other 13 of the 14 must be null.
  for (int i = 0; i < 14; ++i) {
    if (i != 7) {
      EXPECT_EQ(Data().modifiers[i], nullptr) << i;
    }
  }
  auto* loaded = dynamic_cast<C3DObjectModifierScale*>(Data().modifiers[7]);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetGroup(), 1);
  // 5.0 is the last of the four floats at the end of the record, so reaching it shows that the
  // whole record was read.
  EXPECT_EQ(loaded->GetKeys()[1].value, 5.0f);
}

TEST_F(RawVersionsTest, FixedNameFieldsEndAtTheirFirstZeroOrTheirEnd) {
  FixtureModel model = SampleModel(kModelVertexFields | kModelMaterials);
  model.groups[0].texture = std::string(512, 'x');
  // The length is explicit because the string would otherwise stop at its inner zero. The 10
  // characters are 5, the zero and 4 more, and only the first 5 may survive.
  model.groups[1].texture = std::string("short\0tail", 10);
  ASSERT_EQ(Load(test::Version2Bytes(model)), RESULT_OK);
  // The field is full and has no zero to end it, so the text is cut at 259 characters and still
  // terminated.
  EXPECT_EQ(std::string(Data().textureNames[0].text), std::string(259, 'x'));
  EXPECT_STREQ(Data().textureNames[1].text, "short");
  FixtureModel eight = SampleModel(kModelTextureNames);
  eight.groups[0].texture = std::string(128, 'y');
  ASSERT_EQ(Load(test::Version8Bytes(eight)), RESULT_OK);
  // A full field of 128 fits whole, so nothing is cut although the file has no terminator.
  EXPECT_EQ(std::string(Data().textureNames[0].text), std::string(128, 'y'));
}

TEST_F(RawVersionsTest, UnknownVersionsAreRefused) {
  for (uint32_t version : {0u, 1u, 3u, 5u, 31u, 33u, 64u}) {
    // A bare header of five words, the fourth being the version, with all the others 0.
    const std::string bytes = test::ModelBytes().U32(0).U32(0).U32(0).U32(version).U32(0).str();
    EXPECT_EQ(Load(bytes), RESULT_FAILED) << version;
  }
  // The same header with version 32 loads, so the refusals above are due to the version alone and
  // not to the empty model.
  EXPECT_EQ(Load(test::ModelBytes().U32(0).U32(0).U32(0).U32(32).U32(0).str()), RESULT_OK);
}

}  // namespace
