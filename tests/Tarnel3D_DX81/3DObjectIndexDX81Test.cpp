// The Direct3D index objects: buffer sizes and formats, locked access, binding per group.
#include "Tarnel3D_DX81/3DObjectIndexDX81.h"

#include <gtest/gtest.h>

#include "DX81Fixture.h"
#include "Tarnel3D/3DObjectIndex.h"

namespace {

namespace d3d = platform::d3d8;
using d3d::CallKind;

// Each test starts with a loaded engine and an empty log, so the calls it counts are those made by
// its own index objects.
class ObjectIndexDX81Test : public test::DX81Fixture {
 protected:
  void SetUp() override {
    DX81Fixture::SetUp();
    ASSERT_EQ(engine->Load(window), RESULT_OK);
    backend.ClearLog();
  }
  // The last logged call of the kind; null for none.
  const d3d::LoggedCall* Last(CallKind kind) const {
    // Counts down with the test before the decrement, so an empty log gives null without wrapping
    // the unsigned index.
    for (uint32_t i = backend.CallCount(); i-- > 0;) {
      if (backend.CallAt(i).kind == kind) return &backend.CallAt(i);
    }
    return nullptr;
  }
};

TEST_F(ObjectIndexDX81Test, SizeCodesChooseTheBufferFormatAndLength) {
  struct Case {
    // The length is the index count times the element size: 1000 * 2 = 2000 and 70000 * 4 =
    // 280000. The second count is beyond what 16 bits can number.
    uint32_t sizeCode, indices, length, format;
    uint8_t elementSize;
  };
  const Case cases[] = {{kIndexSize16, 1000, 2000, d3d::D3DFMT_INDEX16, 2},
                        {kIndexSize32, 70000, 280000, d3d::D3DFMT_INDEX32, 4}};
  for (const Case& c : cases) {
    C3DObjectIndex* index = engine->CreateObjectIndex(0, c.sizeCode);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->GetSizeCode(), c.sizeCode);
    ASSERT_EQ(index->Allocate(1, c.indices), RESULT_OK);
    const d3d::LoggedCall* made = Last(CallKind::CreateIndexBuffer);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->args[0], c.length);
    EXPECT_EQ(made->args[1], d3d::D3DUSAGE_DYNAMIC);
    EXPECT_EQ(made->args[2], c.format);
    EXPECT_EQ(made->args[3], d3d::D3DPOOL_SYSTEMMEM);
    uint8_t size = 0;
    // The pointer gives access to the index data and exists only under a lock, while the element
    // size is reported either way.
    EXPECT_EQ(index->GetIndexBuffer(&size), nullptr) << "unlocked";
    EXPECT_EQ(size, c.elementSize);
    EXPECT_EQ(engine->DeleteObjectIndex(index), RESULT_OK);
  }
  // An unknown size code yields null and leaves lastResult as it was, so the null is the only sign
  // of failure.
  const TResult before = Data().lastResult;
  EXPECT_EQ(engine->CreateObjectIndex(0, 3), nullptr);
  EXPECT_EQ(Data().lastResult, before);
}

TEST_F(ObjectIndexDX81Test, IndicesAreReadAndWrittenOnlyWhileLockedAndInsideTheBuffer) {
  C3DObjectIndex* index = engine->CreateObjectIndex(0, kIndexSize16);
  ASSERT_NE(index, nullptr);
  ASSERT_EQ(index->Allocate(1, 4), RESULT_OK);
  // This write is dropped, and a read without a lock returns kNoIndex instead of an index.
  index->SetIndex(0, 7);
  EXPECT_EQ(index->GetIndex(0), kNoIndex);
  index->Lock();
  index->Lock();  // a second lock keeps the first
  EXPECT_NE(index->GetIndexBuffer(nullptr), nullptr);
  index->SetIndex(0, 0x12345);
  index->SetIndex(3, 9);
  index->SetIndex(4, 1);  // past the buffer: ignored
  EXPECT_EQ(index->GetIndex(0), 0x2345u) << "the low 16 bits";
  EXPECT_EQ(index->GetIndex(3), 9u);
  EXPECT_EQ(index->GetIndex(4), kNoIndex);
  index->Unlock(1);
  // The repeated Lock never reached the device, and one Unlock ended the lock: locks do not nest,
  // so a single Unlock undoes any number of them.
  EXPECT_EQ(backend.CountOf(CallKind::LockIndexBuffer), 1u);
  EXPECT_EQ(backend.CountOf(CallKind::UnlockIndexBuffer), 1u);
  index->Lock();
  EXPECT_EQ(index->GetIndex(0), 0x2345u) << "the buffer keeps what was written";
  index->Unlock(1);
  EXPECT_EQ(backend.FlagCount(), 0u);
  EXPECT_EQ(engine->DeleteObjectIndex(index), RESULT_OK);
}

TEST_F(ObjectIndexDX81Test, EachGroupBindsTheBufferWithItsOwnBaseVertex) {
  C3DObjectIndex* index = engine->CreateObjectIndex(0, kIndexSize32);
  ASSERT_NE(index, nullptr);
  ASSERT_EQ(index->Allocate(2, 6), RESULT_OK);
  index->SetGroup(0, 0, 4, 0, 3, 1, kPrimitiveTriangleList, kCullNone, -1);
  // Group 1 starts at vertex 4 and index 3. The binding must carry the 4, so the two numbers
  // differ on purpose.
  index->SetGroup(1, 4, 4, 3, 3, 1, kPrimitiveTriangleList, kCullNone, -1);
  index->ApplyGroup(index->GetGroup(0));
  const d3d::LoggedCall* first = Last(CallKind::SetIndices);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->args[0], 0u);
  index->ApplyGroup(index->GetGroup(1));
  const d3d::LoggedCall* second = Last(CallKind::SetIndices);
  EXPECT_EQ(second->args[0], 4u);
  EXPECT_EQ(second->object, static_cast<C3DObjectIndexDX81*>(index)->GetDeviceBuffer());
  ASSERT_EQ(index->Release(), RESULT_OK);
  // Cleared after the release, so that a binding made earlier can't be counted.
  backend.ClearLog();
  index->ApplyGroup(index->GetGroup(1));
  EXPECT_EQ(backend.CountOf(CallKind::SetIndices), 0u) << "no buffer, nothing bound";
  EXPECT_EQ(engine->DeleteObjectIndex(index), RESULT_OK);
}

TEST_F(ObjectIndexDX81Test, ARefusedBufferLeavesNoneAndFails) {
  C3DObjectIndex* index = engine->CreateObjectIndex(0, kIndexSize16);
  ASSERT_NE(index, nullptr);
  backend.Script(CallKind::CreateIndexBuffer, d3d::D3DERR_OUTOFMEMORY);
  EXPECT_EQ(index->Allocate(1, 3), RESULT_FAILED);
  EXPECT_EQ(static_cast<C3DObjectIndexDX81*>(index)->GetDeviceBuffer(), nullptr);
  // Locking without a buffer is allowed and still gives no pointer. The object is then deleted
  // while locked, which must succeed too.
  index->Lock();
  EXPECT_EQ(index->GetIndexBuffer(nullptr), nullptr);
  EXPECT_EQ(engine->DeleteObjectIndex(index), RESULT_OK);
}

}  // namespace
