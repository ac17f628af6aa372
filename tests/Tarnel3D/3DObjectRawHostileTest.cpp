// Damaged and hostile .3dx files: each is refused with RESULT_FAILED, allocates nothing it does not
// give back, and never reads or writes outside what it was given (the sanitizer build runs these).
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Tarnel3D/3DModelValidator.h"
#include "Tarnel3D/3DObjectRaw.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsMemory.h"
#include "support/ModelBytes.h"

namespace {

using test::FixtureModel;
using test::SampleModel;

constexpr uint32_t kRichFlags = kModelVertexFields | kModelMaterials | kModelExtras | kModelGroupNames |
                                kModelModifiers | kModelTextureNames | kModelTextureFlags | kModelTextureKeys;

// Builds the modifier table for the sample's two groups: seven entry words per group, where 7
// announces a record and 0 an empty entry. Group 1 gets a scale record in entry 0, five empty
// entries and a texture record in entry 6, so the prefix and out-of-memory tests pass through
// records of two shapes.
std::string ModifierBlock() {
  const std::string scale = test::ModifierRecordBytes(
      2, 2, 1, 1.0f, {{0, 0.0f}, {1, 0.0f}}, test::ModelBytes().F32(1.0f).F32(3.0f).F32(1.0f).F32(5.0f).str());
  const std::string texture = test::ModifierRecordBytes(
      1, 2, 1, 1.0f, {{0, 0.0f}},
      test::ModelBytes().U32(1).F32(1.0f).F32(0.1f).F32(0.2f).F32(0.3f).F32(0.4f).F32(0.5f).F32(0.6f).str());
  test::ModelBytes block;
  block.U32(7).U32(0);  // group 0 without entries
  block.U32(7).U32(7).Raw(scale).U32(0).U32(0).U32(0).U32(0).U32(0).U32(7).Raw(texture);
  return block.str();
}

FixtureModel RichModel() {
  FixtureModel model = SampleModel(kRichFlags);
  model.modifierBlock = ModifierBlock();
  return model;
}

class RawHostileTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Switched off first, so a test that stops at a failed ASSERT leaves no failing allocation
    // armed for the next one.
    MemoryFailNthAllocation(0);
    raw.Free();
  }

  TResult Load(const std::string& bytes) { return raw.LoadFromMemory(bytes.data(), bytes.size(), u"m.3dx"); }

  std::unique_ptr<CWorldData> world = std::make_unique<CWorldData>();
  C3DObjectRaw raw{world.get()};
};

TEST_F(RawHostileTest, EveryPrefixOfAValidFileIsRefused) {
  FixtureModel four = SampleModel(kModelVertexFields | kModelMaterials | kModelTextureNames);
  const std::string files[] = {test::Version32Bytes(RichModel()), test::Version16Bytes(SampleModel(kRichFlags)),
                               test::Version8Bytes(SampleModel(kRichFlags)), test::Version4Bytes(four),
                               test::Version2Bytes(SampleModel(kModelVertexFields))};
  for (const std::string& file : files) {
    // The whole file has to load first; otherwise the refusals below would prove nothing about the
    // cut.
    ASSERT_EQ(Load(file), RESULT_OK);
    for (size_t length = 0; length < file.size(); ++length) {
      raw.Free();
      // substr copies the cut part into a string of its own, so a read past the cut does not find
      // the rest of the file there. Lengths 0 to 19 end inside the 20-byte header, the longer ones
      // in the data after it.
      EXPECT_EQ(Load(file.substr(0, length)), RESULT_FAILED) << length << " of " << file.size();
      EXPECT_EQ(raw.GetData(), nullptr);
    }
  }
}

TEST_F(RawHostileTest, HeaderCountsBeyondTheCapsOrTheBytesAllocateNothing) {
  struct Case {
    uint32_t groups, vertices, indices, version, flags;
  };
  // 64 zero bytes follow each header. Some rows use huge counts or one vertex more than the cap;
  // the others use small counts that still need more than is there: 1000 groups of version 32 take
  // at least 36 bytes each, 36000 in all.
  const Case cases[] = {
      {0xFFFFFFFF, 0, 0, 32, 0},       {0, 0xFFFFFFFF, 0, 32, 0},  {0, 0, 0xFFFFFFFF, 32, 0},
      {0, kModelMaxVertices + 1, 0, 16, 0}, {1000, 0, 0, 32, 0},   {0, 1000, 0, 8, kModelPositions},
      {0, 0, 1000, 16, 0},             {2, 0, 0, 2, kModelVertexFields}, {3, 0, 0, 4, kModelMaterials},
  };
  for (const Case& c : cases) {
    const std::string bytes =
        test::ModelBytes().U32(c.groups).U32(c.vertices).U32(c.indices).U32(c.version).U32(c.flags).Zeros(64).str();
    // Nothing is made to fail here: the call restarts the count that MemoryAllocationsSinceSwitch
    // returns. It must still be 0 after the refusal, so the counts have to be checked before the
    // first array is made.
    MemoryFailNthAllocation(0);
    EXPECT_EQ(Load(bytes), RESULT_FAILED) << c.groups << " " << c.vertices << " " << c.indices;
    EXPECT_EQ(MemoryAllocationsSinceSwitch(), 0u);
  }
}

TEST_F(RawHostileTest, DamagedRecordsAreRefused) {
  using Damage = std::function<void(FixtureModel&)>;
  const uint32_t big = 0xFFFFFFF0;
  // The sample has 7 vertices and 9 indices; group 1 draws 4 vertices from base 3 through 6
  // indices. So 5 vertices would end at 8, three triangles want 9 indices, a strip of 5 wants 7,
  // and index 4 names vertex 3 + 4 = 7, one past the last. Index 0xFFFFFFFE plus 3 wraps to 1 in
  // 32 bits, a vertex that exists, so a check on the wrapped sum would accept it.
  const std::vector<std::pair<const char*, Damage>> damages = {
      {"vertex range wraps", [big](FixtureModel& m) { m.groups[1].baseVertex = big; m.groups[1].vertexCount = 0x20; }},
      {"index range wraps", [big](FixtureModel& m) { m.groups[1].firstIndex = big; m.groups[1].indexCount = 0x20; }},
      {"vertex range past the count", [](FixtureModel& m) { m.groups[1].vertexCount = 5; }},
      {"index range past the count", [](FixtureModel& m) { m.groups[0].indexCount = 10; }},
      {"id past the groups", [](FixtureModel& m) { m.groups[0].id = 2; }},
      {"negative id", [](FixtureModel& m) { m.groups[0].id = -1; }},
      {"kind 6", [](FixtureModel& m) { m.groups[0].kind = 6; }},
      {"negative kind", [](FixtureModel& m) { m.groups[0].kind = -1; }},
      {"too many primitives", [](FixtureModel& m) { m.groups[1].primitiveCount = 3; }},
      {"strip primitives", [](FixtureModel& m) { m.groups[1].kind = 0; m.groups[1].primitiveCount = 5; }},
      {"index past the vertices", [](FixtureModel& m) { m.indices[8] = 4; }},
      {"index wraps with the base", [](FixtureModel& m) { m.indices[8] = 0xFFFFFFFE; }},
      {"group name of 260", [](FixtureModel& m) { m.groups[0].name = std::string(260, 'g'); }},
      {"texture name of 260", [](FixtureModel& m) { m.groups[1].texture = std::string(260, 't'); }},
      {"step key past the keys", [](FixtureModel& m) {
         m.modifierBlock = test::ModelBytes().U32(7).U32(7).U32(7)
                               .Raw(test::ModifierRecordBytes(1, 2, 0, 1.0f, {{1, 0.0f}},
                                                              test::ModelBytes().F32(1.0f).F32(1.0f).str()))
                               .str();
       }},
      {"infinite step time", [](FixtureModel& m) {
         m.modifierBlock = test::ModelBytes().U32(7).U32(7).U32(7)
                               .Raw(test::ModifierRecordBytes(1, 2, 0, 1.0f,
                                                              {{0, std::numeric_limits<float>::infinity()}},
                                                              test::ModelBytes().F32(1.0f).F32(1.0f).str()))
                               .str();
       }},
      {"modifier version 1", [](FixtureModel& m) {
         m.modifierBlock = test::ModelBytes().U32(7).U32(7).U32(7)
                               .Raw(test::ModifierRecordBytes(1, 1, 0, 1.0f, {{0, 0.0f}},
                                                              test::ModelBytes().F32(1.0f).F32(1.0f).str()))
                               .str();
       }},
      {"huge triangle count", [](FixtureModel& m) {
         // Five empty entries put the record in entry 5. Its count of 0x10000000 is followed by
         // four bytes of data, far less than it promises.
         m.modifierBlock = test::ModelBytes().U32(7).U32(7).U32(0).U32(0).U32(0).U32(0).U32(0).U32(7)
                               .Raw(test::ModifierRecordBytes(2, 2, 0, 1.0f, {{0, 0.0f}},
                                                              test::ModelBytes().U32(0x10000000).F32(1.0f).str()))
                               .str();
       }},
  };
  ASSERT_EQ(Load(test::Version32Bytes(RichModel())), RESULT_OK);
  // There is no Free between rounds: the first damaged file is loaded over the good model from
  // above, so a null GetData also shows that a refused load drops what was there before.
  for (const auto& [what, damage] : damages) {
    FixtureModel model = RichModel();
    damage(model);
    EXPECT_EQ(Load(test::Version32Bytes(model)), RESULT_FAILED) << what;
    EXPECT_EQ(raw.GetData(), nullptr) << what;
  }
  // The longest name that fits its slot is fine.
  FixtureModel model = RichModel();
  model.groups[0].name = std::string(259, 'g');
  EXPECT_EQ(Load(test::Version32Bytes(model)), RESULT_OK);
}

TEST_F(RawHostileTest, GroupByGroupVersionsCheckRangesBeforeStoring) {
  FixtureModel four = SampleModel(kModelVertexFields);
  four.groups[1].baseVertex = 5;  // 4 vertices from 5 in a model of 7
  std::string bytes = test::Version4Bytes(four);
  EXPECT_EQ(Load(bytes), RESULT_FAILED);
  FixtureModel two = SampleModel(kModelVertexFields);
  // The header holds fewer vertices than the groups bring.
  std::string header = test::ModelBytes().U32(2).U32(6).U32(9).U32(2).U32(kModelVertexFields).str();
  bytes = test::Version2Bytes(two);
  // The first 20 bytes, the file's own header, are swapped for one that gives 6 vertices while the
  // groups still carry 7.
  EXPECT_EQ(Load(header + bytes.substr(20)), RESULT_FAILED);
}

TEST_F(RawHostileTest, RunningOutOfMemoryAnywhereIsReportedAndLeavesNothing) {
  const std::string file = test::Version32Bytes(RichModel());
  // Round n makes the n-th allocation of Load fail. Once n exceeds the number of allocations Load
  // makes, nothing fails, Load succeeds and the loop ends; the limit of 200 stops it should that
  // not happen.
  for (uint64_t failing = 1;; ++failing) {
    world->lastResult = RESULT_OK;
    MemoryFailNthAllocation(failing);
    const TResult result = Load(file);
    MemoryFailNthAllocation(0);
    if (result == RESULT_OK) break;
    // Load may return either code, but lastResult must name the real cause.
    EXPECT_TRUE(result == RESULT_FAILED || result == RESULT_OUT_OF_MEMORY) << failing;
    EXPECT_EQ(world->lastResult, RESULT_OUT_OF_MEMORY) << failing;
    EXPECT_EQ(raw.GetData(), nullptr);
    ASSERT_LT(failing, 200u);
  }
}

}  // namespace
