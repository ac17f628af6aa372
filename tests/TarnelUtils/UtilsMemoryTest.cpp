/*
 * Checks the memory wrappers, the operator new of CRootObject that relies on them, and the byte
 * helpers. MemoryFailNthAllocation(n) makes the n-th allocation after it fail, and 0 turns this
 * off. The setting is global, so each test turns it off again before going on.
 */
#include "TarnelUtils/UtilsMemory.h"

#include <gtest/gtest.h>

#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsBytes.h"

namespace {

// Counts its living instances in a variable of the test, which shows whether the constructor and
// the destructor ran.
class Counted : public CRootObject {
 public:
  explicit Counted(int* alive) : alive_(alive) { ++*alive_; }
  ~Counted() override { --*alive_; }

 private:
  int* alive_;
};

TEST(MemoryWrappers, FailTheChosenAllocationOnly) {
  MemoryFailNthAllocation(2);
  void* first = MemoryAlloc(16, __FILE__, __LINE__);
  void* second = MemoryCalloc(4, 4, __FILE__, __LINE__);
  void* third = MemoryAlloc(16, __FILE__, __LINE__);
  EXPECT_NE(nullptr, first);
  EXPECT_EQ(nullptr, second);
  EXPECT_NE(nullptr, third);
  // The failed attempt counts too.
  EXPECT_EQ(3u, MemoryAllocationsSinceSwitch());
  MemoryFailNthAllocation(0);

  // A failed realloc keeps the old block.
  MemoryFailNthAllocation(1);
  EXPECT_EQ(nullptr, MemoryRealloc(first, 64, __FILE__, __LINE__));
  MemoryFailNthAllocation(0);
  MemoryFree(first, __FILE__, __LINE__);
  MemoryFree(third, __FILE__, __LINE__);

  unsigned char* zeroed = static_cast<unsigned char*>(MemoryCalloc(8, 8, __FILE__, __LINE__));
  ASSERT_NE(nullptr, zeroed);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(0, zeroed[i]);
  MemoryFree(zeroed, __FILE__, __LINE__);
}

TEST(RootObject, NewAnswersNullInsteadOfThrowingAndSkipsTheConstructor) {
  int alive = 0;
  MemoryFailNthAllocation(1);
  // When an operator new that does not throw returns null, the language skips the constructor, so
  // the counter must stay at 0.
  Counted* lost = new Counted(&alive);
  MemoryFailNthAllocation(0);
  EXPECT_EQ(nullptr, lost);
  EXPECT_EQ(0, alive);

  CRootObject* object = new Counted(&alive);
  ASSERT_NE(nullptr, object);
  EXPECT_EQ(1, alive);
  delete object;  // the virtual destructor runs the whole chain
  EXPECT_EQ(0, alive);
}

TEST(Bytes, SwapAndXor) {
  EXPECT_EQ(0x3412, SwapBytes16(0x1234));
  EXPECT_EQ(0x78563412u, SwapBytes32(0x12345678u));

  uint8_t key[4];
  // The lowest byte comes first: 0x11223344 becomes 44 33 22 11.
  KeyBytes(0x11223344u, key);
  EXPECT_EQ(0x44, key[0]);
  EXPECT_EQ(0x11, key[3]);
  uint8_t buffer[6] = {0, 0, 0, 0, 0xFF, 0xFF};
  XorBuffer(buffer, 6, key, 4);
  // The zero bytes show the key itself. It then starts over: 0xFF ^ 0x44 = 0xBB and 0xFF ^ 0x33 =
  // 0xCC.
  const uint8_t expected[6] = {0x44, 0x33, 0x22, 0x11, 0xBB, 0xCC};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(expected[i], buffer[i]);
}

}  // namespace
