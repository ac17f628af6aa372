/*
 * Puts the same random operations to a list and to a std::list model, and compares links, values,
 * counts and cursor after each one; the shorter tests then fix single cases with small numbers.
 * Both list classes go through the same templates, with the extra operations of the counted one
 * compiled in for that class alone. The cursor is state shared by nearly all operations: adds,
 * searches and even counting move or clear it, so the model has to repeat those side effects. The
 * value 0 has two meanings, "the cursor's item" as an argument and "nothing there" as a result.
 */
#include "TarnelUtils/FIFOList.h"

#include <gtest/gtest.h>

#include <iterator>
#include <list>
#include <random>
#include <type_traits>
#include <vector>

#include "TarnelUtils/FIFOListCounted.h"
#include "TarnelUtils/UtilsMemory.h"

namespace {

// Opens the links to the checks.
template <class List>
class Probe : public List {
 public:
  using List::m_pCurrent;
  using List::m_pHead;
  using List::m_pTail;
};

// Used with if constexpr, so that calls which CFIFOList lacks are not compiled for it.
template <class List>
constexpr bool kCounted = std::is_base_of_v<CFIFOListCounted, List>;

// What the list should hold: the values with their counts, and the cursor (end() = no cursor).
struct Model {
  struct Item {
    uintptr_t value;
    // Kept in full, although GetCurrentData returns just the low byte.
    uint32_t data;
    int32_t uses;
    int32_t locks;
  };
  using Iterator = std::list<Item>::iterator;

  std::list<Item> items;
  // Has to follow items, whose end() it starts from. It refers to this very list, so a copied
  // Model would have a cursor into the original.
  Iterator cursor = items.end();

  uintptr_t CursorValue() const { return cursor == items.end() ? 0 : cursor->value; }
  uintptr_t At(Iterator it) {
    cursor = it;
    return CursorValue();
  }
  // Stepping past the last item gives end() and so 0; without a cursor nothing moves.
  uintptr_t Next() { return cursor == items.end() ? 0 : At(std::next(cursor)); }
  uintptr_t Prev() {
    if (cursor == items.end()) return 0;
    // The first item has no predecessor to step to, so leaving the list at the front is turned
    // into end() by hand.
    return At(cursor == items.begin() ? items.end() : std::prev(cursor));
  }
  // Removes the cursor's item and moves the cursor to a neighbour, whose value it returns. With 1,
  // 2, 3 and the cursor on 2, back gives 1 and forward gives 3. The predecessor is fetched first,
  // because erase invalidates the cursor.
  uintptr_t Unlink(bool back) {
    if (cursor == items.end()) return 0;
    const Iterator prev = cursor == items.begin() ? items.end() : std::prev(cursor);
    const Iterator next = items.erase(cursor);
    return At(back ? prev : next);
  }
  // The walk of the by-value operations: value 0 = the cursor.
  Iterator Find(uintptr_t value) {
    if (value == 0) return cursor;
    // The search runs on the cursor itself, so a value that is not found leaves no cursor behind.
    for (cursor = items.begin(); cursor != items.end(); ++cursor) {
      if (cursor->value == value) break;
    }
    return cursor;
  }
};

// Follows the links directly, since GetHead, GetNext or GetCount would move the cursor that is
// being compared.
template <class List>
void ExpectSame(const Probe<List>& list, const Model& model) {
  std::vector<const FIFONode*> nodes;
  const FIFONode* prev = nullptr;
  // Stops one node past the expected number, so that a ring of links ends as a wrong size instead
  // of an endless loop.
  for (const FIFONode* node = list.m_pHead; node != nullptr && nodes.size() <= model.items.size();
       node = node->next) {
    ASSERT_EQ(prev, node->prev);
    nodes.push_back(node);
    prev = node;
  }
  ASSERT_EQ(model.items.size(), nodes.size());
  // For an empty list both sides are null.
  ASSERT_EQ(prev, list.m_pTail);
  const FIFONode* cursor = nullptr;
  size_t i = 0;
  for (auto it = model.items.begin(); it != model.items.end(); ++it, ++i) {
    EXPECT_EQ(it->value, nodes[i]->value) << "at " << i;
    // The model's cursor is an iterator and the list's a node, so they are matched by position;
    // with no cursor in the model the pointer stays null.
    if (it == model.cursor) cursor = nodes[i];
    if constexpr (kCounted<List>) {
      // Holds for plain adds as well: a counted list must build counted nodes for those too, or
      // this cast would read beyond the node.
      const auto* counted = static_cast<const FIFONodeCounted*>(nodes[i]);
      EXPECT_EQ(it->data, counted->data) << "at " << i;
      EXPECT_EQ(it->uses, counted->useCount) << "at " << i;
      EXPECT_EQ(it->locks, counted->lockCount) << "at " << i;
    }
  }
  EXPECT_EQ(cursor, list.m_pCurrent);
}

// Applies one add to both; an out-of-memory add must answer RESULT_FAILED and change nothing.
// Plain adds leave a counted node's fields zero.
template <class List>
void Add(Probe<List>& list, Model& model, int kind, uintptr_t value, uint32_t data, bool outOfMemory) {
  // Where the model inserts; end() stands for the tail.
  Model::Iterator before = model.items.end();
  Model::Item item{value, 0, 0, 0};
  // Fails the next allocation, which in an add is the node.
  if (outOfMemory) MemoryFailNthAllocation(1);
  TResult result = RESULT_OK;
  switch (kind) {
    case 0:
      result = list.AddHead(value);
      before = model.items.begin();
      break;
    case 1:
      result = list.AddTail(value);
      break;
    case 2:  // no cursor (an empty list included): at the tail
      result = list.InsertBefore(value);
      before = model.cursor;
      break;
    case 3:
      result = list.InsertAfter(value);
      // std::next must not be applied to end(), so a missing cursor is handled apart and means the
      // tail.
      before = model.cursor == model.items.end() ? model.items.end() : std::next(model.cursor);
      break;
    default:
      if constexpr (kCounted<List>) {
        result = kind == 4 ? list.AddHeadCounted(value, data) : list.AddTailCounted(value, data);
        if (kind == 4) before = model.items.begin();
        // A counted add starts with one use, where a plain add starts with none.
        item = {value, data, 1, 0};
      }
      break;
  }
  MemoryFailNthAllocation(0);
  if (outOfMemory) {
    EXPECT_EQ(RESULT_FAILED, result);
  } else {
    EXPECT_EQ(RESULT_OK, result);
    // A new item always becomes the cursor, wherever it was inserted.
    model.cursor = model.items.insert(before, item);
  }
}

// One random operation of either list class, applied to the list and to the model.
template <class List>
void Step(Probe<List>& list, Model& model, std::mt19937& random) {
  // Just twelve values, never 0, so that searches often succeed and duplicates occur; by-value
  // operations then have to pick the first match from the head.
  const uintptr_t value = 1 + random() % 12;
  const uintptr_t valueOrCursor = random() % 4 == 0 ? 0 : value;
  const uint32_t data = random();
  const auto end = model.items.end();
  // Adds keep the list around 16 nodes, so that walks and searches have ground to cover; one add
  // in eight runs out of memory.
  if (random() % 100 < (model.items.size() < 16 ? 50u : 15u)) {
    Add(list, model, static_cast<int>(random() % (kCounted<List> ? 6 : 4)), value, data, random() % 8 == 0);
    return;
  }
  // The plain list draws from 1 to 14 and the counted one from 1 to 23. Operations with several
  // numbers come up more often.
  const int operation = 1 + static_cast<int>(random() % (kCounted<List> ? 23 : 14));
  // In the checks below each side changes its own structure and EXPECT_EQ evaluates it once, so
  // every operation happens exactly once on both.
  switch (operation) {
    case 1:
      EXPECT_EQ(model.At(model.items.begin()), list.GetHead());
      return;
    case 2:
    case 3:
      EXPECT_EQ(model.Next(), list.GetNext());
      return;
    case 4:
      // std::prev(end) is undefined for an empty list, hence the separate case.
      EXPECT_EQ(model.At(model.items.empty() ? end : std::prev(end)), list.GetTail());
      return;
    case 5:
      EXPECT_EQ(model.Prev(), list.GetPrev());
      return;
    case 6:
      // Unlinks at once in the counted list too, whatever the use count.
      EXPECT_EQ(model.Unlink(true), list.RemoveCurrentBack());
      return;
    case 7: {
      const auto found = model.Find(value);
      const FIFONode* node = list.Find(value);
      EXPECT_EQ(found == end ? nullptr : list.m_pCurrent, node);
      return;
    }
    case 8:
      EXPECT_EQ(list.m_pCurrent, list.Find(0));
      return;
    case 9:
      EXPECT_EQ(model.items.size(), list.GetCount());
      // Counting walks the list to its end and loses the cursor.
      model.cursor = end;
      return;
    case 10:
    case 11:
      if constexpr (!kCounted<List>) {
        // Removing "the cursor" answers RESULT_OK in the plain list even when there is none; the
        // counted list answers RESULT_FAILED to the same call.
        const bool found = model.Find(valueOrCursor) != end || valueOrCursor == 0;
        model.Unlink(false);
        EXPECT_EQ(found ? RESULT_OK : RESULT_FAILED, list.Remove(valueOrCursor));
      } else {
        const auto found = model.Find(valueOrCursor);
        TResult expected = RESULT_FAILED;
        if (found != end) {
          // RESULT_OK means that the node is gone. Two uses become one, with RESULT_FAILED and the
          // cursor still on the node; one use, or none after a plain add, unlinks it.
          if (found->uses > 0) --found->uses;
          if (found->uses == 0) {
            model.Unlink(false);
            expected = RESULT_OK;
          }
        }
        EXPECT_EQ(expected, list.Remove(valueOrCursor));
      }
      return;
    case 12:
    case 13:
    case 14:
      if constexpr (!kCounted<List>) {
        EXPECT_EQ(model.Unlink(false), list.RemoveCurrent());
      } else {
        // Only the low byte forces, so 0x100 must act like 0.
        const uint32_t forces[] = {0, 1, 0x100, 0xFF};
        const uint32_t force = forces[random() % 4];
        uintptr_t expected = 0;
        if (model.cursor != end) {
          if (model.cursor->uses > 0) --model.cursor->uses;
          // A use is dropped first even when forced. With three uses, force 0x100 leaves two and
          // moves on to the next item, while force 1 unlinks the node. Either way the following
          // value is returned.
          expected = (force & 0xFF) != 0 || model.cursor->uses == 0 ? model.Unlink(false) : model.Next();
        }
        EXPECT_EQ(expected, list.RemoveCurrent(force));
      }
      return;
    default:
      break;
  }
  if constexpr (kCounted<List>) {
    if (operation >= 22) {
      EXPECT_EQ(model.cursor == end ? 0 : model.cursor->data & 0xFF, list.GetCurrentData());
      return;
    }
    // Even the calls that merely read a count move the cursor to the value found, or clear it when
    // there is none.
    const auto found = model.Find(valueOrCursor);
    // Steps the chosen counter by +1, -1 or not at all, never below 0, and returns its new value.
    // An unknown value gives 0, the same as an item whose counter is at 0.
    auto count = [&](int32_t Model::Item::*field, int change) -> int32_t {
      if (found == end) return 0;
      int32_t& counter = (*found).*field;
      if (change > 0) ++counter;
      if (change < 0 && counter > 0) --counter;
      return counter;
    };
    switch (operation) {
      case 15:
      case 16:
        EXPECT_EQ(count(&Model::Item::uses, +1), list.AddRef(valueOrCursor));
        break;
      case 17:
        // Unlike Remove, this leaves the node in the list when its uses reach 0.
        EXPECT_EQ(count(&Model::Item::uses, -1), list.Release(valueOrCursor));
        break;
      case 18:
        EXPECT_EQ(count(&Model::Item::uses, 0), list.GetRefCount(valueOrCursor));
        break;
      case 19:
        // Locks are merely counted: no removal in the model looks at them.
        EXPECT_EQ(count(&Model::Item::locks, +1), list.Lock(valueOrCursor));
        break;
      case 20:
        EXPECT_EQ(count(&Model::Item::locks, -1), list.Unlock(valueOrCursor));
        break;
      default:
        EXPECT_EQ(count(&Model::Item::locks, 0), list.GetLockCount(valueOrCursor));
        break;
    }
  }
}

template <class List>
void RunRandomOperations(uint32_t seed) {
  std::mt19937 random(seed);
  Probe<List> list;
  Model model;
  // Ends at the first difference, since list and model would disagree from there on. A failure
  // under one seed also keeps the later seeds from running.
  for (int i = 0; i < 4000 && !testing::Test::HasFailure(); ++i) {
    SCOPED_TRACE(testing::Message() << "operation " << i);
    Step(list, model, random);
    ExpectSame(list, model);
  }
  // The list is destroyed with its nodes: LeakSanitizer reports any it did not free.
}

TEST(FIFOList, FollowsTheModelThroughRandomOperations) {
  for (uint32_t seed : {1u, 2u, 3u}) RunRandomOperations<CFIFOList>(seed);
}

TEST(FIFOListCounted, FollowsTheModelThroughRandomOperations) {
  for (uint32_t seed : {1u, 2u, 3u}) RunRandomOperations<CFIFOListCounted>(seed);
}

TEST(FIFOList, DeletesTheCurrentValueDuringAWalk) {
  CFIFOList list;
  for (uintptr_t v = 1; v <= 8; ++v) ASSERT_EQ(RESULT_OK, list.AddTail(v));
  std::vector<uintptr_t> visited;
  for (uintptr_t v = list.GetHead(); v != 0;) {
    visited.push_back(v);
    // RemoveCurrent already returns the following value. Calling GetNext after it would skip one:
    // removing 2 gives 3, and the walk has to go on from there.
    v = v % 2 == 0 ? list.RemoveCurrent() : list.GetNext();
  }
  EXPECT_EQ((std::vector<uintptr_t>{1, 2, 3, 4, 5, 6, 7, 8}), visited);
  std::vector<uintptr_t> kept;
  // Walks backwards, so that the prev links around the removed nodes are tested too.
  for (uintptr_t v = list.GetTail(); v != 0; v = list.GetPrev()) kept.push_back(v);
  EXPECT_EQ((std::vector<uintptr_t>{7, 5, 3, 1}), kept);
}

TEST(FIFOList, EdgesOfTheCursor) {
  Probe<CFIFOList> list;
  ASSERT_EQ(RESULT_OK, list.InsertBefore(5));
  // The last operand rules out three null pointers, which would also be equal to one another.
  EXPECT_TRUE(list.m_pHead == list.m_pTail && list.m_pCurrent == list.m_pHead && list.m_pHead);
  EXPECT_EQ(0u, list.RemoveCurrent());
  EXPECT_TRUE(!list.m_pHead && !list.m_pTail && !list.m_pCurrent);

  ASSERT_EQ(RESULT_OK, list.AddTail(1));
  ASSERT_EQ(RESULT_OK, list.AddTail(2));
  EXPECT_EQ(0u, list.GetNext());  // past the tail: no cursor
  // Without a cursor nothing moves or goes away, and InsertAfter appends.
  EXPECT_EQ(0u, list.GetPrev());
  EXPECT_EQ(0u, list.RemoveCurrent());
  EXPECT_EQ(0u, list.RemoveCurrentBack());
  ASSERT_EQ(RESULT_OK, list.InsertAfter(3));
  EXPECT_EQ(3u, list.m_pTail->value);
  EXPECT_EQ(1u, list.GetHead());
  // The list is 1, 2, 3 here with the cursor on 1, so 2 and 3 remain.
  EXPECT_EQ(0u, list.RemoveCurrentBack());  // removing the head backwards leaves no cursor
  EXPECT_EQ(nullptr, list.m_pCurrent);
  EXPECT_EQ(2u, list.m_pHead->value);
  EXPECT_EQ(2u, list.GetCount());
}

TEST(FIFOList, AZeroValueEndsEveryWalk) {
  CFIFOList list;
  for (uintptr_t v : {1u, 0u, 3u}) ASSERT_EQ(RESULT_OK, list.AddTail(v));
  // Three nodes are linked, but the walk takes the stored 0 for the end. The 3 behind it can be
  // neither counted nor found nor removed by value.
  EXPECT_EQ(1u, list.GetCount());
  EXPECT_EQ(nullptr, list.Find(3));
  EXPECT_EQ(RESULT_FAILED, list.Remove(3));
}

TEST(FIFOListCounted, AValueWithThreeUsesNeedsThreeRemoves) {
  CFIFOListCounted list;
  ASSERT_EQ(RESULT_OK, list.AddTailCounted(7, 0x1FF));
  ASSERT_EQ(RESULT_OK, list.AddTailCounted(8, 0));
  EXPECT_EQ(2, list.AddRef(7));
  EXPECT_EQ(3, list.AddRef(7));
  // AddRef left the cursor on 7, so this reads the low byte of 0x1FF.
  EXPECT_EQ(0xFF, list.GetCurrentData());
  // The uses go from 3 to 2 to 1, each answered with RESULT_FAILED; the third Remove reaches 0 and
  // unlinks.
  EXPECT_EQ(RESULT_FAILED, list.Remove(7));
  EXPECT_EQ(RESULT_FAILED, list.Remove(7));
  EXPECT_EQ(2u, list.GetCount());
  EXPECT_EQ(RESULT_OK, list.Remove(7));
  EXPECT_EQ(1u, list.GetCount());
  // The same answer as for a value with uses left, so the result alone does not tell the two
  // apart.
  EXPECT_EQ(RESULT_FAILED, list.Remove(7));
  EXPECT_EQ(0, list.AddRef(7));
}

TEST(FIFOListCounted, RemoveCurrentForcedByTheLowByteOnly) {
  CFIFOListCounted list;
  ASSERT_EQ(RESULT_OK, list.AddTailCounted(7, 0));
  ASSERT_EQ(RESULT_OK, list.AddTailCounted(8, 0));
  // The counted add gave the first use, so these two calls bring it to three.
  list.AddRef(7);
  EXPECT_EQ(3, list.AddRef(7));
  list.GetHead();
  EXPECT_EQ(8u, list.RemoveCurrent(0x100));  // one use dropped, the cursor moves on
  EXPECT_EQ(2u, list.GetCount());
  // Three less the one dropped. The call also takes the cursor back from 8 to 7, which the next
  // line needs.
  EXPECT_EQ(2, list.GetRefCount(7));
  EXPECT_EQ(8u, list.RemoveCurrent(1));  // cursor on 7 after GetRefCount: unlinked at once
  EXPECT_EQ(1u, list.GetCount());
}

TEST(FIFOList, DestructionFreesTheNodesLeft) {
  // LeakSanitizer (the sanitizer build) fails the test when a node is left behind.
  CFIFOList* plain = new CFIFOList;
  ASSERT_NE(nullptr, plain);
  CFIFOListCounted* counted = new CFIFOListCounted;
  ASSERT_NE(nullptr, counted);
  for (uintptr_t v = 1; v <= 3; ++v) {
    ASSERT_EQ(RESULT_OK, plain->AddTail(v));
    ASSERT_EQ(RESULT_OK, counted->AddHeadCounted(v, 0));
  }
  delete plain;
  // Deleted through the base type, so the counted list depends on a virtual destructor to free its
  // nodes.
  CFIFOList* base = counted;
  delete base;
}

}  // namespace
