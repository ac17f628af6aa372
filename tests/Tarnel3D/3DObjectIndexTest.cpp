/*
 * Exercises the group table and the index storage of C3DObjectIndex through a recording subclass.
 * A test first calls Make, which sets the index size and then allocates, and afterwards reads back
 * what the setters stored. Numbers past the table must be harmless: they give null, kNoIndex or no
 * write at all. The script shared by the recording classes is reset before and after each test.
 */
#include "Tarnel3D/3DObjectIndex.h"

#include <gtest/gtest.h>

#include "TarnelUtils/UtilsMemory.h"
#include "support/RecordingObjectIndex.h"
#include "support/RecordingScript.h"

namespace {

class ObjectIndexTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ResetScript(); }
  void TearDown() override { test::ResetScript(); }

  test::RecordingObjectIndex* Make(uint32_t sizeCode, uint32_t groups, uint32_t indices) {
    index.SetSizeCode(sizeCode);
    EXPECT_EQ(index.Allocate(groups, indices), RESULT_OK);
    return &index;
  }

  test::RecordingObjectIndex index{nullptr};
};

TEST_F(ObjectIndexTest, AFreshGroupTableIsAllZerosSoEveryPositionDrawsRecordZero) {
  Make(kIndexSize16, 4, 0);
  for (uint32_t g = 0; g < 4; ++g) {
    const DrawGroup* record = index.GetGroup(g);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->id, 0);
    EXPECT_EQ(record->indexCount, 0u);
    EXPECT_EQ(record->cullMode, 0);
  }
  EXPECT_EQ(index.GetGroup(4), nullptr);
}

TEST_F(ObjectIndexTest, SetIndicesRangeWritesGroupRelativeIndicesAndAnswersTheNextPosition) {
  Make(kIndexSize32, 1, 16);
  // Positions 10 to 13 receive 0 to 3, counted from the start of the range and not from the start
  // of the buffer; the answer 10 + 4 = 14 is where the next range can begin.
  EXPECT_EQ(index.SetIndicesRange(10, 4), 14u);
  for (uint32_t p = 0; p < 16; ++p) EXPECT_EQ(index.GetIndex(p), p >= 10 && p < 14 ? p - 10 : 0u) << p;
  EXPECT_EQ(index.SetIndicesSequential(), 16u);
  EXPECT_EQ(index.GetIndex(15), 15u);
  EXPECT_EQ(index.GetIndex(16), kNoIndex);
}

TEST_F(ObjectIndexTest, SetGroupStoresItsOwnNumberForIdMinusOneAndLeavesTheMaterialId) {
  Make(kIndexSize16, 8, 0);
  index.GetGroup(3)->materialId = 42;
  // The id -1 stands for the number of the group itself, here 3. There is no argument for the
  // material id, so the 42 set before must survive.
  index.SetGroup(3, 1, 2, 3, 4, 5, kPrimitiveTriangleFan, kCullClockwise, -1);
  const DrawGroup stored = *index.GetGroup(3);
  EXPECT_EQ(stored.id, 3);
  EXPECT_EQ(stored.materialId, 42);
  EXPECT_EQ(stored.baseVertex, 1u);
  EXPECT_EQ(stored.vertexCount, 2u);
  EXPECT_EQ(stored.firstIndex, 3u);
  EXPECT_EQ(stored.indexCount, 4u);
  EXPECT_EQ(stored.primitiveCount, 5u);
  EXPECT_EQ(stored.primitiveKind, kPrimitiveTriangleFan);
  EXPECT_EQ(stored.cullMode, kCullClockwise);
  index.SetGroup(3, 1, 2, 3, 4, 5, 1, 0, 7);
  EXPECT_EQ(index.GetGroup(3)->id, 7);
  index.SetGroup(8, 1, 2, 3, 4, 5, 1, 0, 7);  // past the table: nothing is written
}

TEST_F(ObjectIndexTest, GetGroupFieldsWritesOnlyTheOutputsGiven) {
  Make(kIndexSize16, 2, 0);
  index.SetGroup(1, 10, 20, 30, 40, 50, kPrimitiveLineStrip, kCullCounterClockwise, 0);
  int32_t kind = -5;
  EXPECT_EQ(index.GetGroupFields(1, nullptr, nullptr, nullptr, nullptr, nullptr, &kind, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(kind, kPrimitiveLineStrip);
  int32_t cull = -5, id = -5, material = -5;
  uint32_t base = 0, first = 0;
  EXPECT_EQ(index.GetGroupFields(1, &base, nullptr, &first, nullptr, nullptr, nullptr, &cull, &id, &material),
            kCullCounterClockwise);
  EXPECT_EQ(base, 10u);
  EXPECT_EQ(first, 30u);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(material, 0);
  kind = -5;
  // Group 2 is past a table of two: the call answers 2 and the outputs keep their -5.
  EXPECT_EQ(index.GetGroupFields(2, nullptr, nullptr, nullptr, nullptr, nullptr, &kind, &cull, nullptr, nullptr), 2);
  EXPECT_EQ(kind, -5);
}

TEST_F(ObjectIndexTest, SixteenBitIndicesKeepTheLowSixteenBits) {
  Make(kIndexSize16, 1, 2);
  index.SetIndex(0, 0x12345);
  EXPECT_EQ(index.GetIndex(0), 0x2345u);
  uint8_t size = 0;
  EXPECT_NE(index.GetIndexBuffer(&size), nullptr);
  EXPECT_EQ(size, 2);
  C3DObjectIndex& base = index;
  EXPECT_EQ(base.C3DObjectIndex::GetIndex(0), kNoIndex);  // the base has no storage
  EXPECT_EQ(base.C3DObjectIndex::GetIndexBuffer(&size), nullptr);
  EXPECT_EQ(size, 0);
}

TEST_F(ObjectIndexTest, AFailedAllocateLeavesNoGroupsAndASecondOneFreesTheFirstTable) {
  Make(kIndexSize16, 3, 0);
  // Makes the next allocation fail; 0 switches that off again. Make cannot be used for this call
  // because it expects success. The old table of three groups must be gone too, not left behind
  // with a stale count.
  MemoryFailNthAllocation(1);
  EXPECT_EQ(index.Allocate(5, 9), RESULT_FAILED);
  MemoryFailNthAllocation(0);
  EXPECT_EQ(index.GetGroupCount(), 0u);
  EXPECT_EQ(index.GetGroup(0), nullptr);
  Make(kIndexSize16, 2, 0);
  Make(kIndexSize16, 1, 0);  // the sanitizer build reports a lost table
  EXPECT_EQ(index.GetGroupCount(), 1u);
}

}  // namespace
