// Writing version 32 and reading it back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Tarnel3D/3DCreateModifier.h"
#include "Tarnel3D/3DObjectModifierDirectColor.h"
#include "Tarnel3D/3DObjectModifierScale.h"
#include "Tarnel3D/3DObjectRaw.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "support/ModelBytes.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace {

constexpr uint32_t kEveryFlag = kModelVertexFields | kModelMaterials | kModelExtras | kModelGroupNames |
                                kModelModifiers | kModelTextureNames | kModelTextureFlags | kModelTextureKeys;

// Tests write raw to bytes, load these into copy and compare the two. ExpectedSize predicts the
// length from the flags, so an extra or missing word is noticed even where the reader would accept
// it.
class RawRoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Load(&raw, test::Version32Bytes(test::SampleModel(kEveryFlag & ~kModelModifiers))), RESULT_OK);
  }
  void TearDown() override {
    raw.Free();
    copy.Free();
  }

  static TResult Load(C3DObjectRaw* target, const std::string& bytes) {
    return target->LoadFromMemory(bytes.data(), bytes.size(), u"m.3dx");
  }

  // The bytes WriteToStream gives, or the failure.
  TResult Write(C3DObjectRaw& source, uint32_t flags, std::string* bytes) {
    // These 64 KiB must hold the whole output. Tell gives the bytes written, also after a failure,
    // so tests can check that a refused model left no output at all.
    std::vector<char> buffer(1 << 16);
    CUtilsStream_Memory stream(kStreamWrite, buffer.data(), buffer.size());
    const TResult result = source.WriteToStream(&stream, flags);
    bytes->assign(buffer.data(), static_cast<size_t>(stream.Tell()));
    return result;
  }

  // Gives group 1 a scale modifier in entry 0 and a colour modifier in entry 4.
  void AddModifiers() {
    // The table has seven slots per group, so entry e of group 1 is slot 7 + e: scale goes to 7
    // and colour to 11. The static_casts below depend on the number given to CreateModifier, 0 for
    // scale and 4 for direct colour; with another number the cast would be invalid.
    ASSERT_EQ(raw.AllocateModifierTable(), RESULT_OK);
    auto* scale = static_cast<C3DObjectModifierScale*>(CreateModifier(0, world.get()));
    ModifierValueKey scales[] = {{0, 2.0f, 1.0f}, {0, 1.0f, 3.0f}};
    ASSERT_EQ(scale->SetKeyData(nullptr, 1, scales, 2, 3, 1.0f), RESULT_OK);
    auto* colour = static_cast<C3DObjectModifierDirectColor*>(CreateModifier(4, world.get()));
    ModifierColorKey colours[] = {{0, 1.0f, 0xFF102030u}};
    ASSERT_EQ(colour->SetKeyData(nullptr, 1, colours, 1, 1, 1.0f), RESULT_OK);
    raw.GetData()->modifiers[7] = scale;
    raw.GetData()->modifiers[11] = colour;
  }

  // The length version 32 takes with these flags.
  static size_t ExpectedSize(const RawModelData& data, uint32_t flags, size_t modifierBytes) {
    // For the sample of 2 groups and 9 indices, flags 0 and 32-bit indices give 20 + 2 * 36 + 4 +
    // 9 * 4 = 132 bytes, and 16-bit indices give 114. A vertex with all five fields adds 40 bytes.
    size_t size = 20;
    for (uint32_t g = 0; g < data.groupCount; ++g) {
      size += 36;
      if (flags & kModelExtras) size += 12;
      if (flags & kModelGroupNames) size += 4 + RawNameLength(data.groupNames[g]);
      if (flags & kModelTextureNames) size += 4 + RawNameLength(data.textureNames[g]);
      if (flags & kModelTextureFlags) size += 4;
      if (flags & kModelTextureKeys) size += 4;
      if (flags & kModelMaterials) size += 68;
    }
    const size_t vertexBytes = (flags & kModelPositions ? 12 : 0) + (flags & kModelNormals ? 12 : 0) +
                               (flags & kModelDiffuse ? 4 : 0) + (flags & kModelSpecular ? 4 : 0) +
                               (flags & kModelTexCoords ? 8 : 0);
    size += data.vertexCount * vertexBytes;
    // The word giving the index size is left out together with the indices when there are none.
    // Code 1 means two bytes per index; other codes count as four.
    if (data.indexCount != 0) size += 4 + data.indexCount * (data.indexSizeCode == 1 ? 2 : 4);
    if (flags & kModelModifiers) size += modifierBytes;
    return size;
  }

  // Every field the flags carry equals the original's; every other one has its Allocate value.
  void ExpectSameContent(uint32_t flags) {
    const RawModelData& a = *raw.GetData();
    const RawModelData& b = *copy.GetData();
    // The counts are ASSERTs because the loops below index both models by the counts of a.
    ASSERT_EQ(b.groupCount, a.groupCount);
    ASSERT_EQ(b.vertexCount, a.vertexCount);
    ASSERT_EQ(b.indexCount, a.indexCount);
    for (uint32_t g = 0; g < a.groupCount; ++g) {
      EXPECT_EQ(b.groups[g].id, a.groups[g].id);
      EXPECT_EQ(b.groups[g].materialId, a.groups[g].materialId);
      EXPECT_EQ(b.groups[g].baseVertex, a.groups[g].baseVertex);
      EXPECT_EQ(b.groups[g].primitiveCount, a.groups[g].primitiveCount);
      EXPECT_EQ(b.groups[g].cullMode, a.groups[g].cullMode);
      // copy is reloaded for one flag set after another, so expecting the default where a flag is
      // missing also catches values left over from the load before. One member, such as words[1],
      // stands for its whole record here; comparing the bytes of a second write covers more.
      EXPECT_EQ(b.extras[g].words[1], flags & kModelExtras ? a.extras[g].words[1] : 0u);
      EXPECT_STREQ(b.groupNames[g].text, flags & kModelGroupNames ? a.groupNames[g].text : "");
      EXPECT_STREQ(b.textureNames[g].text, flags & kModelTextureNames ? a.textureNames[g].text : "");
      EXPECT_EQ(b.textureFlags[g], flags & kModelTextureFlags ? a.textureFlags[g] : 0u);
      EXPECT_EQ(b.textureKeys[g], flags & kModelTextureKeys ? a.textureKeys[g] : 0u);
      EXPECT_EQ(b.materials[g].emissive[2], flags & kModelMaterials ? a.materials[g].emissive[2] : 0.0f);
      EXPECT_EQ(b.materials[g].power, flags & kModelMaterials ? a.materials[g].power : 20.0f);
    }
    for (uint32_t v = 0; v < a.vertexCount; ++v) {
      EXPECT_EQ(b.positions[v].y, flags & kModelPositions ? a.positions[v].y : 0.0f);
      EXPECT_EQ(b.normals[v].x, flags & kModelNormals ? a.normals[v].x : 0.0f);
      EXPECT_EQ(b.diffuse[v], flags & kModelDiffuse ? a.diffuse[v] : 0u);
      EXPECT_EQ(b.specular[v], flags & kModelSpecular ? a.specular[v] : 0u);
      EXPECT_EQ(b.texCoords[v].y, flags & kModelTexCoords ? a.texCoords[v].y : 0.0f);
    }
    for (uint32_t i = 0; i < a.indexCount; ++i) EXPECT_EQ(b.indices[i], a.indices[i]);
  }

  // Declared first, so it is destroyed after the two models that were given a pointer to it.
  std::unique_ptr<CWorldData> world = std::make_unique<CWorldData>();
  C3DObjectRaw raw{world.get()};
  C3DObjectRaw copy{world.get()};
};

TEST_F(RawRoundTripTest, EveryFlagCombinationReadsBackWhatWasWritten) {
  const uint32_t combinations[] = {0,
                                   kModelPositions,
                                   kModelVertexFields,
                                   kModelNormals | kModelTexCoords | kModelGroupNames,
                                   kModelTextureNames | kModelTextureKeys,
                                   kModelMaterials | kModelExtras | kModelSpecular,
                                   kModelTextureFlags | kModelDiffuse,
                                   kEveryFlag & ~kModelModifiers,
                                   kEveryFlag};
  for (uint32_t indexSize : {2u, 1u}) {
    raw.GetData()->indexSizeCode = indexSize;
    for (uint32_t flags : combinations) {
      std::string bytes;
      ASSERT_EQ(Write(raw, flags, &bytes), RESULT_OK) << flags;
      // raw has no modifier table here, so kModelModifiers adds a single word; ExpectedSize
      // ignores the 4 for the other combinations.
      EXPECT_EQ(bytes.size(), ExpectedSize(*raw.GetData(), flags, 4)) << flags;
      ASSERT_EQ(Load(&copy, bytes), RESULT_OK) << flags;
      ExpectSameContent(flags);
      EXPECT_EQ(copy.GetData()->indexSizeCode, indexSize);
      // And once more: the copy writes the same bytes.
      std::string again;
      ASSERT_EQ(Write(copy, flags, &again), RESULT_OK);
      EXPECT_EQ(again, bytes) << flags;
    }
  }
}

TEST_F(RawRoundTripTest, ModifierTablesTravelWithTheModel) {
  AddModifiers();
  std::string bytes;
  ASSERT_EQ(Write(raw, kEveryFlag, &bytes), RESULT_OK);
  // Marker, two group markers, 14 entry words, then the two records.
  const size_t scaleRecord = 20 + 3 * 8 + 2 * 8;
  // Both records open with 20 bytes. Scale adds 3 steps and 2 keys of 8 bytes each, 60 in all;
  // colour adds one of each, 36 in all. With 4 + 8 + 56 bytes in front, the block takes 164.
  const size_t colourRecord = 20 + 8 + 8;
  EXPECT_EQ(bytes.size(), ExpectedSize(*raw.GetData(), kEveryFlag, 4 + 2 * 4 + 14 * 4 + scaleRecord + colourRecord));
  ASSERT_EQ(Load(&copy, bytes), RESULT_OK);
  const RawModelData& data = *copy.GetData();
  ASSERT_NE(data.modifiers, nullptr);
  // Unlike the static_cast in AddModifiers, dynamic_cast checks that the reader made the right
  // class for the entry.
  auto* scale = dynamic_cast<C3DObjectModifierScale*>(data.modifiers[7]);
  auto* colour = dynamic_cast<C3DObjectModifierDirectColor*>(data.modifiers[11]);
  ASSERT_NE(scale, nullptr);
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(scale->GetKeys()[1].value, 3.0f);
  EXPECT_EQ(colour->GetKeys()[0].color, 0xFF102030u);
  for (int i : {0, 6, 8, 13}) EXPECT_EQ(data.modifiers[i], nullptr);
  std::string again;
  ASSERT_EQ(Write(copy, kEveryFlag, &again), RESULT_OK);
  EXPECT_EQ(again, bytes);
}

TEST_F(RawRoundTripTest, AModifierWithoutKeysIsWrittenAsAnEmptyEntry) {
  ASSERT_EQ(raw.AllocateModifierTable(), RESULT_OK);
  raw.GetData()->modifiers[3] = CreateModifier(3, world.get());
  std::string bytes;
  ASSERT_EQ(Write(raw, kEveryFlag, &bytes), RESULT_OK);
  // The table takes 68 bytes and holds no record. The reader makes no object for an empty entry,
  // so the modifier is gone after the round trip.
  EXPECT_EQ(bytes.size(), ExpectedSize(*raw.GetData(), kEveryFlag, 4 + 2 * 4 + 14 * 4));
  ASSERT_EQ(Load(&copy, bytes), RESULT_OK);
  EXPECT_EQ(copy.GetData()->modifiers[3], nullptr);
}

TEST_F(RawRoundTripTest, SixteenBitIndicesThatDoNotFitAreNotWritten) {
  // A model of 0x10002 vertices in which an index above 0xFFFF names a vertex.
  C3DObjectRaw big(world.get());
  ASSERT_EQ(big.Allocate(1, 0x10002, 2), RESULT_OK);
  // Two primitives of kind 5 use one index each. Index 0x10001 is the last of 0x10002 vertices, so
  // the model itself passes the checks; cut to 16 bits it would become 1 and quietly name another
  // vertex.
  big.GetData()->groups[0] = DrawGroup{0, 0, 0, 0x10002, 0, 2, 2, 5, 0};
  big.GetData()->indices[0] = 0x10001;
  big.GetData()->indexSizeCode = 1;
  std::string bytes;
  EXPECT_EQ(Write(big, 0, &bytes), RESULT_FAILED);
  EXPECT_TRUE(bytes.empty());
  big.GetData()->indexSizeCode = 2;
  // The same model with four-byte indices goes through, so the width alone caused the refusal.
  // With flags 0 no vertex is written, and the 20 + 36 + 4 + 2 * 4 = 68 bytes fit the buffer in
  // Write.
  EXPECT_EQ(Write(big, 0, &bytes), RESULT_OK);
  big.Free();
}

TEST_F(RawRoundTripTest, AModelThatFailsTheChecksIsNotWritten) {
  raw.GetData()->groups[1].primitiveCount = 3;  // 9 indices for 6
  std::string bytes;
  EXPECT_EQ(Write(raw, kEveryFlag, &bytes), RESULT_FAILED);
  // Empty output means the model is checked before the header is written.
  EXPECT_TRUE(bytes.empty());
}

TEST_F(RawRoundTripTest, FilesRoundTripThroughSaveAndLoad) {
  test::TempFolder folder;
  const std::u16string path = test::ToUtf16(folder.File("boat.obj.3dx"));
  ASSERT_EQ(raw.SaveToFile(path.c_str(), kEveryFlag), RESULT_OK);
  ASSERT_EQ(copy.LoadFromFile(path.c_str()), RESULT_OK);
  // With kEveryFlag the fields are compared with raw's values instead of the defaults.
  ExpectSameContent(kEveryFlag);
}

}  // namespace
