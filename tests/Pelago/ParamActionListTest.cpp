// The action lists on a world of a hidden-object scene, a mini-game, a level without elements
// and two panels: every action on every kind of target, their stored form and the check of
// their targets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pelago/ParamActionList_AddinTooltips.h"
#include "Pelago/ParamActionList_HideObjects.h"
#include "Pelago/ParamActionList_InterfaceObjects.h"
#include "Pelago/ParamActionList_LockObjects.h"
#include "Pelago/ParamActionList_LockTooltips.h"
#include "Pelago/ParamActionList_NegativeObjects.h"
#include "Pelago/ParamActionList_ShowObjects.h"
#include "Pelago/ParamActionList_UnlockObjects.h"
#include "Pelago/ParamActionList_UnlockParams.h"
#include "Pelago/ParamActionList_UnlockTooltips.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Pelago/ScreenLayeredTooltipBase.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream_Memory.h"

namespace pelago_test {
namespace {

constexpr uint32_t kMiniGame = 0xC005;

// Gives a screen its zeroed elements and its counts. With a count of 0 no array is allocated, and
// the stages are a number only, since both test classes return null from GetStage.
void GiveElements(CScreenLayeredBase* screen, uint32_t count, uint32_t stages) {
  if (count != 0) {
    screen->m_pElements = static_cast<ScreenElement*>(MemoryCalloc(count, sizeof(ScreenElement), __FILE__, __LINE__));
  }
  screen->m_ElementCount = count;
  screen->m_StageCount = stages;
}

// The unnamed namespace keeps this class apart from the panel fixture's class of the same name.
// This one takes the type code as well, so that it can stand for a scene or a mini-game.
class TestLevel : public CScreenLayeredLevelBase {
 public:
  TestLevel(CWorldData* world, uint16_t index, uint32_t type, uint32_t elements) : CScreenLayeredLevelBase(world, index) {
    m_TypeCode = type;
    GiveElements(this, elements, 2);
  }
  TResult AllocateStages(uint32_t) override { return RESULT_FAILED; }
  LayeredStage* GetStage(uint32_t) override { return nullptr; }
};

// A panel whose key records come from a vector instead of a read description. GetKeyRecord returns
// null past the end.
class TestPanel : public CScreenLayeredTooltipBase {
 public:
  TestPanel(CWorldData* world, uint16_t index, uint32_t elements, std::vector<TooltipKeyRecord> records)
      : CScreenLayeredTooltipBase(world, index), records_(std::move(records)) {
    GiveElements(this, elements, 1);
    // Counted from the member, because the parameter has already been moved from.
    m_KeyRecordCount = static_cast<uint32_t>(records_.size());
  }
  TResult AllocateStages(uint32_t) override { return RESULT_FAILED; }
  LayeredStage* GetStage(uint32_t) override { return nullptr; }
  TooltipKeyRecord* GetKeyRecord(uint32_t i) override { return i < records_.size() ? &records_[i] : nullptr; }

 private:
  std::vector<TooltipKeyRecord> records_;
};

// A constructor has no address, so this gives each list class a plain function that a table row
// can hold as its Maker.
template <typename List>
CParamActionList* Make(CWorldData* world) {
  return new List(world);
}
using Maker = CParamActionList* (*)(CWorldData*);

// Levels: 0 a hidden-object scene of 3 elements, 1 a mini-game of 2, 2 a level without elements.
// Panels: 0 with 2 elements, its element 1 shown by the pair (3, 7); 1 without elements.
class ActionListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CWorldData* data = world.GetWorldData();
    world.m_ppLevels = static_cast<CScreenLayeredLevelBase**>(MemoryCalloc(3, sizeof(void*), __FILE__, __LINE__));
    world.m_LevelCount = 3;
    world.m_ppLevels[0] = new TestLevel(data, 0, kScreenTypeHiddenObject, 3);
    world.m_ppLevels[1] = new TestLevel(data, 1, kMiniGame, 2);
    world.m_ppLevels[2] = new TestLevel(data, 2, kScreenTypeHiddenObject, 0);
    world.m_ppTooltips = static_cast<CScreenLayeredTooltipBase**>(MemoryCalloc(2, sizeof(void*), __FILE__, __LINE__));
    world.m_TooltipCount = 2;
    // The first record has the same pair (3, 7) but names element 0xFFFF, which a panel of two
    // elements does not have. The hand-over must get past it to the second record and element 1.
    world.m_ppTooltips[0] = new TestPanel(data, 0, 2, {{0xFFFF, 3, 7}, {1, 3, 7}});
    // The pair (3, 7) is found here too, but the panel has no elements for its record to name.
    world.m_ppTooltips[1] = new TestPanel(data, 1, 0, {{0, 3, 7}});
  }

  // The list made and loaded from its stored form.
  CParamActionList* Loaded(Maker make, const std::string& stored) {
    // The caller owns the list and deletes it.
    CParamActionList* list = make(world.GetWorldData());
    CUtilsStream_Memory stream(kStreamRead, stored.data(), stored.size());
    EXPECT_TRUE(Succeeded(stream.Open()));
    EXPECT_EQ(list->Load(&stream), RESULT_OK);
    return list;
  }
  // A reference into the screen's own array, so writes through it are what the actions see. The
  // screen must have elements: level 2 and panel 1 have none, and nothing is checked here.
  ScreenElement& Element(bool panel, uint32_t screen, uint32_t element) {
    // One side is cast to the common base because the conditional operator finds no common type
    // for a panel pointer and a level pointer by itself.
    CScreenLayeredBase* s = panel ? static_cast<CScreenLayeredBase*>(world.m_ppTooltips[screen]) : world.m_ppLevels[screen];
    return s->m_pElements[element];
  }

  // GoogleTest makes a new fixture object for each test, so flags, stages and panel states do not
  // carry over from one test to the next.
  CPelagoWorld world;
};

// Takes int so that values such as 0x80 can stand in braces without a narrowing error. Zero bytes
// are kept, which a C string literal would lose.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out.push_back(static_cast<char>(b));
  return out;
}

constexpr uint32_t V = kElementVisible;
constexpr uint32_t A = kElementActive;
constexpr uint32_t P = kElementPendingToggle;
constexpr uint32_t FI = kElementFadingIn;
constexpr uint32_t FO = kElementFadingOut;

// The rows show how the same action differs by target. Unlocking sets P on a panel's element but
// trades P for A on a scene's. Unlock, lock, hide and show leave a mini-game's element as it was,
// while the interface and negative lists set their bit there too.
TEST_F(ActionListTest, EachActionOnEachKindOfTargetGivesTheseFlags) {
  struct Row {
    const char* name;
    Maker make;
    std::string stored;
    bool panel;
    uint32_t screen, element;
    // The whole flag word is compared, so a bit that is in before but not in after must have been
    // cleared by the action.
    uint32_t before, after;
  };
  // Element references: 0x8001 panel 0 element 1; 0x0002 the scene's element 2; 0x0100 the
  // mini-game's element 0. Level bytes: 0x0001 the scene's element 1, 0x0100 the mini-game's 0.
  const std::vector<Row> rows = {
      {"unlock panel", Make<CParamActionList_UnlockObjects>, Bytes({1, 0x01, 0x80}), true, 0, 1, V, V | P},
      {"unlock scene", Make<CParamActionList_UnlockObjects>, Bytes({1, 0x02, 0x00}), false, 0, 2, P | V, A | V},
      {"unlock mini-game", Make<CParamActionList_UnlockObjects>, Bytes({1, 0x00, 0x01}), false, 1, 0, P, P},
      {"lock panel", Make<CParamActionList_LockObjects>, Bytes({1, 0x01, 0x80}), true, 0, 1, A | P | V, A | V},
      {"lock scene", Make<CParamActionList_LockObjects>, Bytes({1, 0x02, 0x00}), false, 0, 2, A | P | V, V},
      {"lock mini-game", Make<CParamActionList_LockObjects>, Bytes({1, 0x00, 0x01}), false, 1, 0, A | P, A | P},
      {"hide panel", Make<CParamActionList_HideObjects>, Bytes({1, 0x01, 0x80}), true, 0, 1, V | FI | P, P},
      {"hide scene", Make<CParamActionList_HideObjects>, Bytes({1, 0x02, 0x00}), false, 0, 2, V | FO | A, A},
      {"hide mini-game", Make<CParamActionList_HideObjects>, Bytes({1, 0x00, 0x01}), false, 1, 0, V, V},
      {"show panel", Make<CParamActionList_ShowObjects>, Bytes({1, 0x01, 0x80}), true, 0, 1, FO, V},
      {"show scene", Make<CParamActionList_ShowObjects>, Bytes({1, 0x02, 0x00}), false, 0, 2, FI | A, V | A},
      {"show mini-game", Make<CParamActionList_ShowObjects>, Bytes({1, 0x00, 0x01}), false, 1, 0, 0, 0},
      {"interface scene", Make<CParamActionList_InterfaceObjects>, Bytes({1, 0x01, 0x00}), false, 0, 1, V, V | 0x40},
      {"interface mini-game", Make<CParamActionList_InterfaceObjects>, Bytes({1, 0x00, 0x01}), false, 1, 0, 0, 0x40},
      {"negative scene", Make<CParamActionList_NegativeObjects>, Bytes({1, 0x01, 0x00}), false, 0, 1, A, A | 0x20},
      {"negative mini-game", Make<CParamActionList_NegativeObjects>, Bytes({1, 0x00, 0x01}), false, 1, 0, 0, 0x20},
      // The pair (level 3, 7) on panel 0: its visible element fades out, pending.
      {"hand-over", Make<CParamActionList_AddinTooltips>, Bytes({1, 7, 0, 0, 0}), true, 0, 1, V, V | FO | P},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScreenElement& element = Element(row.panel, row.screen, row.element);
    element.flags = row.before;
    CParamActionList* list = Loaded(row.make, row.stored);
    // The 3 is the level of the hand-over row: with the stored key 7 it makes the pair (3, 7) of
    // the panel's records.
    EXPECT_EQ(list->Execute(3), RESULT_OK);
    EXPECT_EQ(element.flags, row.after);
    delete list;
    // Several rows use the same element, so none may leave flags behind for the next.
    element.flags = 0;
  }
  // The loop resets only the flags, so the fade and the panel's state still hold what the actions
  // left. The elements start zeroed, so the fade of 1 was set by an action.
  EXPECT_EQ(Element(true, 0, 1).fade, 1.0f);
  EXPECT_EQ(world.m_ppTooltips[0]->m_State, kPanelOpening);
}

// Execute passes over targets it cannot reach and still succeeds, whereas TargetsExist reports
// them. For the object lists the four targets read as 0x0201, 0x8100, 0x0500 and 0x8900: level 2,
// panel 1, level 5 and panel 9.
TEST_F(ActionListTest, TargetsWithoutElementsOrScreensAreSkipped) {
  // Level 2 and panel 1 have no elements; level 5 and panel 9 are not there.
  for (Maker make : {Make<CParamActionList_UnlockObjects>, Make<CParamActionList_ShowObjects>,
                     Make<CParamActionList_InterfaceObjects>, Make<CParamActionList_NegativeObjects>,
                     Make<CParamActionList_UnlockParams>}) {
    CParamActionList* list = Loaded(make, Bytes({4, 0x01, 0x02, 0x00, 0x81, 0x00, 0x05, 0x00, 0x89}));
    EXPECT_EQ(list->Execute(-1), RESULT_OK);
    EXPECT_FALSE(list->TargetsExist(world));
    delete list;
  }
  // For the stage list 0x0201 means stage 1 of level 2, which stays at stage 0 because that level
  // has no elements.
  EXPECT_EQ(world.m_ppLevels[2]->m_CurrentStage, 0);
  // A hand-over target takes four bytes, the key and then the panel, each 16 bits with the low
  // byte first: key 7 on panel 1, then key 7 on panel 9.
  CParamActionList* handOver = Loaded(Make<CParamActionList_AddinTooltips>, Bytes({2, 7, 0, 1, 0, 7, 0, 9, 0}));
  EXPECT_EQ(handOver->Execute(3), RESULT_OK);
  EXPECT_EQ(world.m_ppTooltips[1]->m_State, kPanelClosed);
  delete handOver;
}

// The hand-over is the list that needs a level: the others run with -1 in these tests, but here -1
// must fail before the first target, (7, panel 0), is acted on.
TEST_F(ActionListTest, TheHandOverRefusesNoLevelAndPairsWithoutRecord) {
  // Visible beforehand, because a hand-over would turn V into V | FO | P, so an unwanted one shows
  // in the flags.
  Element(true, 0, 1).flags = V;
  CParamActionList* list = Loaded(Make<CParamActionList_AddinTooltips>, Bytes({2, 7, 0, 0, 0, 8, 0, 0, 0}));
  EXPECT_EQ(list->Execute(-1), RESULT_FAILED);
  EXPECT_EQ(Element(true, 0, 1).flags, V);
  EXPECT_EQ(world.m_ppTooltips[0]->m_State, kPanelClosed);
  // Level 4 has no record on the panel, nor has the pair (3, 8): nothing changes.
  EXPECT_EQ(list->Execute(4), RESULT_OK);
  EXPECT_EQ(Element(true, 0, 1).flags, V);
  EXPECT_EQ(world.m_ppTooltips[0]->m_State, kPanelClosed);
  delete list;
}

TEST_F(ActionListTest, StagesAndPanelLocksGoThroughTheWorld) {
  // The low byte is the stage and the high byte the level: 0x0001 is stage 1 of level 0, 0x0100 is
  // stage 0 of level 1.
  CParamActionList* stages = Loaded(Make<CParamActionList_UnlockParams>, Bytes({2, 0x01, 0x00, 0x00, 0x01}));
  world.m_ppLevels[1]->m_ElementCount = 0;  // a mini-game without elements keeps its stage
  EXPECT_EQ(stages->Execute(-1), RESULT_OK);
  // Only the count was changed, not the array, so putting it back makes the level whole again.
  world.m_ppLevels[1]->m_ElementCount = 2;
  EXPECT_EQ(world.m_ppLevels[0]->m_CurrentStage, 1);
  EXPECT_EQ(world.m_ppLevels[1]->m_CurrentStage, 0);
  delete stages;

  CScreenLayeredTooltipBase* panel = world.m_ppTooltips[0];
  // The panel lists store one byte per target, so these bytes are one target, panel 0.
  CParamActionList* lock = Loaded(Make<CParamActionList_LockTooltips>, Bytes({1, 0}));
  CParamActionList* unlock = Loaded(Make<CParamActionList_UnlockTooltips>, Bytes({1, 0}));
  // A closed panel locks without moving.
  EXPECT_EQ(lock->Execute(-1), RESULT_OK);
  EXPECT_EQ(panel->m_Locked, 1);
  EXPECT_EQ(panel->m_State, kPanelClosed);
  EXPECT_EQ(world.m_PanelEndCode, 0);
  // Unlocking a closed panel also opens it, and the end code goes from 0 to 3. Locking an open one
  // below closes it with the same code.
  EXPECT_EQ(unlock->Execute(-1), RESULT_OK);
  EXPECT_EQ(panel->m_Locked, 0);
  EXPECT_EQ(panel->m_State, kPanelOpening);
  EXPECT_EQ(world.m_PanelEndCode, 3);
  // No frames run here to finish the opening, so the state is set by hand. The code goes back to 0
  // so that the next 3 can only come from the lock.
  panel->m_State = kPanelOpen;
  world.m_PanelEndCode = 0;
  EXPECT_EQ(lock->Execute(-1), RESULT_OK);
  EXPECT_EQ(panel->m_State, kPanelClosing);
  EXPECT_EQ(world.m_PanelEndCode, 3);
  // Unlocking a panel that is already open must not start the opening again.
  panel->m_State = kPanelOpen;
  EXPECT_EQ(unlock->Execute(-1), RESULT_OK);
  EXPECT_EQ(panel->m_State, kPanelOpen);
  delete lock;
  delete unlock;
}

// The rows cover targets of one, two and four bytes and a list without targets.
TEST_F(ActionListTest, TheStoredFormReadsBackAndRefusesShortLists) {
  struct Row {
    Maker make;
    std::string stored;
  };
  const std::vector<Row> rows = {
      {Make<CParamActionList_LockTooltips>, Bytes({2, 1, 0})},
      {Make<CParamActionList_ShowObjects>, Bytes({2, 0x01, 0x80, 0x02, 0x00})},
      {Make<CParamActionList_AddinTooltips>, Bytes({1, 7, 0, 1, 0})},
      {Make<CParamActionList_UnlockParams>, Bytes({0})},
  };
  for (const Row& row : rows) {
    CParamActionList* list = Loaded(row.make, row.stored);
    std::string saved(row.stored.size(), '\0');
    CUtilsStream_Memory out(kStreamWrite, saved.data(), saved.size());
    ASSERT_TRUE(Succeeded(out.Open()));
    EXPECT_EQ(list->Save(&out), RESULT_OK);
    EXPECT_EQ(saved, row.stored);
    // Every cut of the stored form fails and leaves no targets.
    for (size_t cut = 0; cut < row.stored.size(); ++cut) {
      // Cut 0 lacks even the count, and the later cuts end inside the targets: the three bytes 2,
      // 1, 0 are tried with lengths 0, 1 and 2.
      CUtilsStream_Memory in(kStreamRead, row.stored.data(), cut);
      ASSERT_TRUE(Succeeded(in.Open()));
      // The same list object is loaded again while it still holds its targets, so a failed load
      // must also drop the old ones.
      EXPECT_EQ(list->Load(&in), RESULT_FAILED);
      EXPECT_EQ(list->Count(), 0);
    }
    delete list;
  }
  // A list of no targets changes nothing.
  CParamActionList* empty = Loaded(Make<CParamActionList_HideObjects>, Bytes({0}));
  Element(false, 0, 0).flags = V;
  EXPECT_EQ(empty->Execute(-1), RESULT_OK);
  EXPECT_EQ(Element(false, 0, 0).flags, V);
  // With no targets there is none the world could lack, so the check holds.
  EXPECT_TRUE(empty->TargetsExist(world));
  delete empty;
}

// The missing cases lie just one past the end: element 2 of panel 0's two, level 3 of three, stage
// 2 of two, panel 2 of two. One such target is enough, as the list of panels 0 and 2 shows. The
// hand-over check looks at the panel only: key 0 on panel 1 passes although no record has that
// key.
TEST_F(ActionListTest, TargetChecksNameEveryIndexTheWorldLacks) {
  struct Row {
    const char* name;
    Maker make;
    std::string stored;
    bool exists;
  };
  const std::vector<Row> rows = {
      {"element of a panel", Make<CParamActionList_HideObjects>, Bytes({1, 0x01, 0x80}), true},
      {"element past a panel's", Make<CParamActionList_HideObjects>, Bytes({1, 0x02, 0x80}), false},
      {"element of a mini-game", Make<CParamActionList_LockObjects>, Bytes({1, 0x01, 0x01}), true},
      {"level past the world's", Make<CParamActionList_LockObjects>, Bytes({1, 0x00, 0x03}), false},
      {"stage of a level", Make<CParamActionList_UnlockParams>, Bytes({1, 0x01, 0x01}), true},
      {"stage past a level's", Make<CParamActionList_UnlockParams>, Bytes({1, 0x02, 0x00}), false},
      {"level byte element", Make<CParamActionList_NegativeObjects>, Bytes({1, 0x02, 0x00}), true},
      {"level byte element past", Make<CParamActionList_InterfaceObjects>, Bytes({1, 0x02, 0x01}), false},
      {"panel", Make<CParamActionList_UnlockTooltips>, Bytes({2, 0, 1}), true},
      {"panel past the world's", Make<CParamActionList_LockTooltips>, Bytes({2, 0, 2}), false},
      {"hand-over panel", Make<CParamActionList_AddinTooltips>, Bytes({1, 0, 0, 1, 0}), true},
      {"hand-over panel past", Make<CParamActionList_AddinTooltips>, Bytes({1, 0, 0, 2, 0}), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CParamActionList* list = Loaded(row.make, row.stored);
    EXPECT_EQ(list->TargetsExist(world), row.exists);
    delete list;
  }
}

}  // namespace
}  // namespace pelago_test
