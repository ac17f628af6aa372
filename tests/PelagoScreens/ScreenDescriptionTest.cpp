/*
 * Serialises a known screen description, reads it into a test screen and checks both the result
 * and what a failed read leaves behind. Distinct supplies the one valid description; the failure
 * tests cut it short, make allocations fail or overwrite single words at known offsets.
 * ExpectEmpty then states the rule they share: a failed read leaves no elements, order or stages.
 * The game's element total is followed alongside, since it must count the elements of successful
 * reads alone.
 */
#include <functional>

#include "ScreensFixture.h"
#include "TarnelUtils/UtilsMemory.h"

namespace {

using test::Description;
using test::FileElement;
using test::FileEntry;

// Two elements whose every field holds a value of its own, a stage with entries, one without,
// and the order reversed.
Description Distinct() {
  Description d;
  d.first = 0x5A;
  d.width = 800.5f;
  d.height = 600.25f;
  FileElement a;
  a.spare0 = 0x11;
  a.key = 101;
  a.flags = 0x43;
  a.itemId = 103;
  a.position[0] = 1.5f, a.position[1] = 2.5f, a.position[2] = 3.5f;
  a.hitOffset[0] = 4.5f, a.hitOffset[1] = 5.5f, a.hitOffset[2] = 6.5f;
  a.coverFlag1 = 7;
  a.hintRadius = 8.5f;
  a.panel = 9;
  a.parallax[0] = 10.5f, a.parallax[1] = 11.5f;
  a.coverFlag2 = 12;
  a.spare65 = 13;
  a.silhouette = 14;
  a.bounds[0] = 15.5f, a.bounds[1] = 16.5f, a.bounds[2] = 17.5f, a.bounds[3] = 18.5f;
  FileElement b;
  b.key = 201;
  b.flags = 0x1;
  // The element with the distinct fields goes second, so reading it back also proves that the step
  // from one record to the next is right.
  d.elements = {b, a};
  // An absent stage differs from an empty one: it is expected to read back as a stage whose
  // entries pointer is null.
  d.stages = {std::vector<FileEntry>{{3, {7, 8, 9}}, {4, {}}}, std::nullopt};
  d.order = {1, 0};
  return d;
}

// Byte offsets in a description's bytes.
constexpr size_t kStageCountAt = 9;
// The header is one byte and two floats, 1 + 4 + 4 = 9 bytes, then the stage count. The element
// count follows at 9 + 4 = 13 and the first element at 17.
constexpr size_t kElementCountAt = 13;
constexpr size_t kElementsAt = 17;

// Writes the word low byte first, the byte order of the file.
void PutWord(std::string* bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<char>(value >> (8 * i));
}

class DescriptionTest : public test::ScreensFixture {
 protected:
  // The screen holds nothing of a description.
  void ExpectEmpty() {
    EXPECT_EQ(screen.m_ElementCount, 0u);
    EXPECT_EQ(screen.m_pElements, nullptr);
    EXPECT_EQ(screen.m_pElementOrder, nullptr);
    EXPECT_EQ(screen.m_StageCount, 0u);
    EXPECT_EQ(screen.GetStage(0), nullptr);
  }
};

TEST_F(DescriptionTest, EveryFieldComesFromItsOwnOffset) {
  // Starting from 5 shows that the read adds its two elements to the total, giving 7, rather than
  // setting it.
  game.ElementTotal = 5;
  ASSERT_EQ(ReadDescription(&screen, test::DescriptionBytes(Distinct())), RESULT_OK);
  EXPECT_EQ(screen.m_DescriptionByte, 0x5A);
  EXPECT_EQ(screen.m_ReferenceWidth, 800.5f);
  EXPECT_EQ(screen.m_ReferenceHeight, 600.25f);
  ASSERT_EQ(screen.m_ElementCount, 2u);
  EXPECT_EQ(game.ElementTotal, 7);
  const ScreenElement& e = screen.m_pElements[1];
  EXPECT_EQ(e.spare0, 0x11);
  EXPECT_EQ(e.key, 101u);
  EXPECT_EQ(e.flags, 0x43u);
  EXPECT_EQ(e.itemId, 103u);
  // The fade is not filled in by Distinct; a freshly read element is expected to start at 0.
  EXPECT_EQ(e.fade, 0.0f);
  EXPECT_EQ(e.position.x, 1.5f);
  EXPECT_EQ(e.position.y, 2.5f);
  EXPECT_EQ(e.position.z, 3.5f);
  EXPECT_EQ(e.hitOffset.x, 4.5f);
  EXPECT_EQ(e.hitOffset.y, 5.5f);
  EXPECT_EQ(e.hitOffset.z, 6.5f);
  EXPECT_EQ(e.coverFlag1, 7);
  EXPECT_EQ(e.hintRadius, 8.5f);
  EXPECT_EQ(e.panel, 9);
  EXPECT_EQ(e.parallax.x, 10.5f);
  EXPECT_EQ(e.parallax.y, 11.5f);
  EXPECT_EQ(e.coverFlag2, 12);
  EXPECT_EQ(e.spare65, 13);
  EXPECT_EQ(e.silhouette, 14);
  EXPECT_EQ(e.bounds[0], 15.5f);
  EXPECT_EQ(e.bounds[3], 18.5f);
  EXPECT_EQ(screen.m_pElements[0].key, 201u);

  ASSERT_EQ(screen.m_StageCount, 2u);
  const ElementEntry* entries = screen.GetStage(0)->entries;
  ASSERT_NE(entries, nullptr);
  EXPECT_EQ(entries[0].entryFlag, 3);
  ASSERT_EQ(entries[0].count, 3);
  EXPECT_EQ(entries[0].values[2], 9u);
  EXPECT_EQ(entries[1].entryFlag, 4);
  EXPECT_EQ(entries[1].count, 0);
  EXPECT_EQ(entries[1].values, nullptr);
  EXPECT_EQ(screen.GetStage(1)->entries, nullptr);
  EXPECT_EQ(screen.m_pElementOrder[0], 1);
  EXPECT_EQ(screen.m_pElementOrder[1], 0);
}

TEST_F(DescriptionTest, EveryShortDescriptionAndEveryFailedAllocationFailsKeepingNothing) {
  const std::string bytes = test::DescriptionBytes(Distinct());
  // The length stops one short of the full size, so each proper prefix is tried, the empty one
  // included.
  for (size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_EQ(ReadDescription(&screen, bytes.substr(0, length)), RESULT_FAILED);
    ExpectEmpty();
  }
  // Fails the first allocation, then the second and so on, until a read finishes without getting
  // as far as the nth. That read must succeed and ends the loop, so the number of allocations need
  // not be known here.
  for (uint64_t n = 1;; ++n) {
    SCOPED_TRACE(n);
    MemoryFailNthAllocation(n);
    const TResult result = ReadDescription(&screen, bytes);
    // Has to be asked before failing is switched off below, because the count is relative to the
    // last switch.
    const bool reached = MemoryAllocationsSinceSwitch() >= n;
    MemoryFailNthAllocation(0);
    if (!reached) {
      EXPECT_EQ(result, RESULT_OK);
      break;
    }
    EXPECT_EQ(result, RESULT_FAILED);
    ExpectEmpty();
  }
  // The one complete read contributes 2; the failed reads before it must have left nothing in the
  // total.
  EXPECT_EQ(game.ElementTotal, 2);
}

TEST_F(DescriptionTest, HostileValuesFailBeforeAnythingIsAllocatedOrWritten) {
  const std::string valid = test::DescriptionBytes(Distinct());
  // The first entry's value count: after the elements, the present word and the entry flag.
  const size_t entryCountAt = kElementsAt + 2 * kElementRecordBytes + 4 + 1;
  // The last two fields steer the test screen: how many stages it has records for, and what its
  // stage allocation returns. Of the damaged values, 0x4000000 elements of 71 bytes come to
  // 4764729344, beyond 32 bits; the entry count becomes 65535; and an order entry of 2 is out of
  // range because the two elements are 0 and 1.
  struct Case {
    const char* what;
    std::function<void(std::string*)> damage;
    uint32_t recordedStages;
    TResult allocate;
  } cases[] = {
      {"element count past the bytes left", [](std::string* b) { PutWord(b, kElementCountAt, 0x00FFFFFF); },
       UINT32_MAX, RESULT_OK},
      {"element count whose 71 bytes each overflow 32 bits", [](std::string* b) { PutWord(b, kElementCountAt, 0x4000000); },
       UINT32_MAX, RESULT_OK},
      {"stage count past the bytes left", [](std::string* b) { PutWord(b, kStageCountAt, 0xFFFFFFFF); }, UINT32_MAX,
       RESULT_OK},
      {"entry values past the bytes left",
       [entryCountAt](std::string* b) {
         (*b)[entryCountAt] = static_cast<char>(0xFF);
         (*b)[entryCountAt + 1] = static_cast<char>(0xFF);
       },
       UINT32_MAX, RESULT_OK},
      {"element order naming no element", [](std::string* b) { (*b)[b->size() - 2] = 2; }, UINT32_MAX, RESULT_OK},
      {"entries for a stage without a record", [](std::string*) {}, 0, RESULT_OK},
      {"stages that cannot be allocated", [](std::string*) {}, UINT32_MAX, RESULT_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case damages a fresh copy, so no damage carries over to the next.
    std::string bytes = valid;
    c.damage(&bytes);
    screen.recordedStages = c.recordedStages;
    screen.allocateResult = c.allocate;
    EXPECT_EQ(ReadDescription(&screen, bytes), RESULT_FAILED);
    ExpectEmpty();
    EXPECT_EQ(game.ElementTotal, 0);
  }
  // The counts are refused before their arrays are asked for.
  screen.recordedStages = UINT32_MAX;
  screen.allocateResult = RESULT_OK;
  Description withoutStages = Distinct();
  // With no stages in the file, the stage count is 0 while the element count is the altered one,
  // so the read has no stage data to allocate for first.
  withoutStages.stages.clear();
  for (size_t at : {kStageCountAt, kElementCountAt}) {
    std::string bytes = test::DescriptionBytes(withoutStages);
    PutWord(&bytes, at, 0x7FFFFFFF);
    // No failure is armed here; the call restarts the allocation count that is compared with 0
    // below.
    MemoryFailNthAllocation(0);
    EXPECT_EQ(ReadDescription(&screen, bytes), RESULT_FAILED);
    EXPECT_EQ(MemoryAllocationsSinceSwitch(), 0u) << at;
  }
}

}  // namespace
