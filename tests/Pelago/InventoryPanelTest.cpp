// The inventory panel through its click operations: items used on targets that accept them,
// rejected by those that do not, used up, combined; and its description and profile block.
#include <functional>

#include "PanelFixture.h"
#include "Pelago/GameData.h"
#include "Pelago/Hint.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DWorldData.h"
#include "Pelago/ScreenLayeredTooltipInventory.h"
#include "support/ModelBytes.h"

namespace pelago_test {
namespace {

constexpr uint32_t V = kElementVisible;
constexpr uint32_t A = kElementActive;
constexpr int32_t kItem1 = 1;  // level 0's element 1
constexpr int32_t kItem2 = 2;

// A tab, targets A and B, a target C without record, a cover; the panel does not slide (width 0).
const std::vector<PanelElement> kElements = {
    {kElementKeyTab, V | A, 0, 100, 50, 150},        {kElementKeyTarget, V | A, 100, 0, 150, 50},
    {kElementKeyTarget, V | A, 100, 60, 150, 110},   {kElementKeyTarget, V | A, 100, 120, 150, 170},
    {kElementKeyCover, V | A, 100, 200, 150, 250}};
constexpr float kTargetA[] = {125, 25};
constexpr float kTargetB[] = {125, 85};
constexpr float kTargetC[] = {125, 145};
constexpr float kCover[] = {125, 225};

struct Record {
  uint16_t element;
  std::vector<uint32_t> accepted;
  uint16_t uses;
  int32_t useText;
  int32_t wrongText;
  int32_t lastUseText;
};

// Records: A takes item 1 twice (texts 10, 11, last 12); B takes item 2 once (20, 21, no last);
// a record without element takes item 1 once. Combination of A and B: text 30, shows level 0's
// element 0, sound 1.
const std::vector<Record> kRecords = {
    {1, {kItem1}, 2, 10, 11, 12}, {2, {kItem2}, 1, 20, 21, -1}, {0xFFFF, {kItem1}, 1, 40, 41, 42}};

std::string InventoryBytes(const std::vector<Record>& records = kRecords, std::vector<uint16_t> combined = {0, 1}) {
  PanelDescription d;
  d.elements = kElements;
  d.width = 0.0f;
  for (const Record& r : records) d.records.push_back({r.element, 0, 0});
  test::ModelBytes b;
  b.Raw(PanelBytes(d));
  for (const Record& r : records) {
    b.U16(static_cast<uint16_t>(r.accepted.size()));
    for (uint32_t key : r.accepted) b.U32(key);
    b.U16(r.uses).I32(r.useText).U16(0).I32(r.wrongText).U16(1).I32(r.lastUseText);
  }
  b.U32(1).U16(static_cast<uint16_t>(combined.size()));
  for (uint16_t index : combined) b.U16(index);
  b.I32(30).Raw(ShowingLists(0x0000)).U16(1);
  return b.str();
}

class InventoryTest : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    if (HasFatalFailure()) return;
    AddLevels({3, 1});
  }
  CScreenLayeredTooltipInventory* Inventory(const std::string& bytes = InventoryBytes()) {
    CScreenLayeredTooltipInventory* panel = AddPanel<CScreenLayeredTooltipInventory>(bytes, kElements);
    if (panel != nullptr) panel->m_pCombinations[0].pending = 1;
    return panel;
  }
  TResult ClickAt(CScreenLayeredTooltipInventory* panel, const float* at) { return Click(panel, at[0], at[1]); }
  // The texts queued on the current level, taken.
  std::vector<int32_t> LevelTexts() {
    std::vector<int32_t> texts;
    for (CScreenLayeredLevelBase* level = levels[0]; level->PeekText() != -1; level->PopText()) {
      texts.push_back(level->PeekText());
    }
    return texts;
  }
  uint16_t Uses(CScreenLayeredTooltipInventory* panel, uint32_t record) { return panel->Record(record)->usesLeft; }
};

TEST_F(InventoryTest, ItemsAreUsedUpOnTheTargetsThatTakeThemAndTheirCombinationRunsOnce) {
  CScreenLayeredTooltipInventory* panel = Inventory();
  ASSERT_NE(panel, nullptr);
  // Opened without an item, the panel selects nothing.
  EXPECT_FALSE(panel->SelectItem(kNoItem));
  EXPECT_EQ(panel->m_State, kPanelOpening);
  EXPECT_EQ(panel->m_SelectedKey, kNoItem);

  EXPECT_TRUE(panel->SelectItem(kItem1));
  test::TakeCalls();
  EXPECT_EQ(ClickAt(panel, kTargetA), RESULT_OK);
  EXPECT_EQ(panel->m_SelectedKey, kNoItem);
  EXPECT_EQ(panel->m_State, kPanelClosing);
  EXPECT_EQ(Uses(panel, 0), 1);
  // Every record taking the item counts down; one without element hides nothing.
  EXPECT_EQ(Uses(panel, 2), 0);
  EXPECT_EQ(panel->m_pElements[1].flags, V | A);
  EXPECT_EQ(LevelTexts(), std::vector<int32_t>{10});
  EXPECT_EQ(SoundsPlayed(), 1u);

  panel->SelectItem(kItem1);
  EXPECT_EQ(ClickAt(panel, kTargetA), RESULT_OK);
  EXPECT_EQ(Uses(panel, 0), 0);
  EXPECT_EQ(panel->m_pElements[1].flags, A);
  EXPECT_EQ(LevelTexts(), std::vector<int32_t>{12});

  // The last use of B completes the combination: B's use text (it has no last one), then the
  // combination's text, list and sound.
  panel->SelectItem(kItem2);
  test::TakeCalls();
  EXPECT_EQ(ClickAt(panel, kTargetB), RESULT_OK);
  EXPECT_EQ(LevelTexts(), (std::vector<int32_t>{20, 30}));
  EXPECT_EQ(panel->m_pCombinations[0].pending, 0);
  EXPECT_EQ(levels[0]->m_pElements[0].flags, V);
  EXPECT_EQ(SoundsPlayed(), 2u);

  // A target whose uses are gone still takes its item, with its texts and no second combination.
  panel->m_pElements[2].flags = V | A;
  panel->SelectItem(kItem2);
  EXPECT_EQ(ClickAt(panel, kTargetB), RESULT_OK);
  EXPECT_EQ(Uses(panel, 1), 0);
  EXPECT_EQ(LevelTexts(), std::vector<int32_t>{20});
}

TEST_F(InventoryTest, TheDeveloperHandsASceneElementToTheVisibleTargetWaitingForIt) {
  CScreenLayeredTooltipInventory* panel = Inventory();
  ASSERT_NE(panel, nullptr);
  ScreenElement* scene = levels[0]->m_pElements;
  for (uint32_t e = 0; e < 3; ++e) scene[e].panel = 1;
  const struct {
    const char* name;
    std::function<void(bool)> change;  // made with true, undone with false
  } refusals[] = {
      {"no target waits for element 0", nullptr},
      {"no panel named", [&](bool on) { scene[1].panel = on ? 0 : 1; }},
      {"a panel beyond the panels", [&](bool on) { scene[1].panel = on ? 2 : 1; }},
      {"a locked panel", [&](bool on) { panel->m_Locked = on ? 1 : 0; }},
      {"the waiting target hidden", [&](bool on) { panel->m_pElements[1].flags = on ? A : V | A; }},
      {"a level that is no scene",
       [&](bool on) { levels[0]->m_TypeCode = on ? kScreenTypeLevel : kScreenTypeHiddenObject; }},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    if (refusal.change) refusal.change(true);
    EXPECT_EQ(world.DevGiveToPanel(refusal.change ? 1 : 0), RESULT_FAILED);
    if (refusal.change) refusal.change(false);
  }
  EXPECT_EQ(world.DevGiveToPanel(3), RESULT_FAILED);  // beyond the scene's elements
  EXPECT_EQ(Uses(panel, 0), 2);
  EXPECT_TRUE(LevelTexts().empty());
  // Handed over as the player's use would: the target counts down and its text follows.
  EXPECT_EQ(world.DevGiveToPanel(1), RESULT_OK);
  EXPECT_EQ(Uses(panel, 0), 1);
  EXPECT_EQ(LevelTexts(), std::vector<int32_t>{10});
  EXPECT_EQ(world.DevGiveToPanel(2), RESULT_OK);
  EXPECT_EQ(Uses(panel, 1), 0);
}

TEST_F(InventoryTest, TargetsThatDoNotTakeTheItemRejectItAndTheItemStaysSelected) {
  CScreenLayeredTooltipInventory* panel = Inventory();
  ASSERT_NE(panel, nullptr);
  panel->SelectItem(kItem1);
  test::TakeCalls();
  EXPECT_EQ(ClickAt(panel, kTargetB), RESULT_FAILED);
  EXPECT_EQ(LevelTexts(), std::vector<int32_t>{21});
  EXPECT_EQ(SoundsPlayed(), 1u);
  EXPECT_EQ(panel->m_State, kPanelClosing);
  EXPECT_EQ(panel->m_SelectedKey, kItem1);
  EXPECT_EQ(Uses(panel, 1), 1);

  // An item of another level is never used: A rejects it.
  panel->SelectItem(1 << 16);
  EXPECT_EQ(ClickAt(panel, kTargetA), RESULT_FAILED);
  EXPECT_EQ(LevelTexts(), std::vector<int32_t>{11});
  EXPECT_EQ(Uses(panel, 0), 2);
  // The current level must be a hidden-object scene.
  levels[0]->m_TypeCode = 0xC005;
  panel->SelectItem(kItem1);
  EXPECT_EQ(ClickAt(panel, kTargetA), RESULT_FAILED);
  EXPECT_EQ(panel->UseItem(1, kItem1), RESULT_FAILED);
  levels[0]->m_TypeCode = kScreenTypeHiddenObject;
  EXPECT_EQ(Uses(panel, 0), 2);
  EXPECT_TRUE(LevelTexts().empty());

  // A target without record queues and plays nothing; a cover before any target ends the search
  // with the panel left open; the tab closes it.
  panel->SelectItem(kItem1);
  test::TakeCalls();
  EXPECT_EQ(ClickAt(panel, kTargetC), RESULT_FAILED);
  EXPECT_TRUE(LevelTexts().empty());
  EXPECT_EQ(SoundsPlayed(), 0u);
  panel->SelectItem(kItem1);
  EXPECT_EQ(ClickAt(panel, kCover), RESULT_FAILED);
  EXPECT_EQ(panel->m_State, kPanelOpening);
  EXPECT_EQ(Click(panel, 25, 125), RESULT_OK);
  EXPECT_EQ(panel->m_State, kPanelClosing);
  // Locked, nothing is taken.
  panel->SelectItem(kItem1);
  panel->m_Locked = 1;
  EXPECT_EQ(ClickAt(panel, kTargetA), RESULT_FAILED);
  EXPECT_EQ(Uses(panel, 0), 2);
}

TEST_F(InventoryTest, TheUseHintGlowsOnTopOverTheFirstTargetThatTakesTheItemWhereTheOpenPanelDrawsIt) {
  CScreenLayeredTooltipInventory* panel = Inventory();
  ASSERT_NE(panel, nullptr);
  CHint hint(&Data());
  world.m_pHint = &hint;
  panel->m_PanelWidth = 160.0f;
  panel->m_pElements[1].position = C3DVector3(40.0f, 30.0f, 0.0f);
  panel->m_pElements[2].position = C3DVector3(50.0f, 90.0f, 0.0f);
  // A zoomed, moved scene: the glow's point is a scene point.
  C3DMatrix& scene = world.GameData()->SceneMatrix;
  Data().math->MatrixIdentity(&scene);
  scene.m[0] = scene.m[5] = 2.0f;
  scene.m[12] = 10.0f;
  scene.m[13] = -20.0f;
  const struct {
    int32_t item;
    float screenX, screenY;  // where the open panel draws the target; none for -1
  } kCases[] = {{kNoItem, -1.0f, -1.0f}, {kItem2, 210.0f, 90.0f}, {kItem1, 200.0f, 30.0f}, {7, -1.0f, -1.0f}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.item);
    hint.HideGlow();
    panel->m_SelectedKey = c.item;
    panel->ShowUseHint();
    if (c.screenX < 0.0f) {
      EXPECT_EQ(hint.GetGlowState(), kGlowOff);
      continue;
    }
    EXPECT_EQ(hint.GetGlowState(), kGlowFadingIn);
    EXPECT_EQ(hint.IsGlowOnTop(), 1);
    C3DVector3 drawn;
    Data().math->TransformPointXYZ(&drawn, hint.GetGlowPoint()[0], hint.GetGlowPoint()[1], 0.0f, &scene);
    EXPECT_NEAR(drawn.x, c.screenX, 1e-3f);
    EXPECT_NEAR(drawn.y, c.screenY, 1e-3f);
  }
  world.m_pHint = nullptr;
}

TEST_F(InventoryTest, ProfileBlocksReadBackByteForByteAndDamagedOnesChangeNothing) {
  CScreenLayeredTooltipInventory* panel = Inventory();
  ASSERT_NE(panel, nullptr);
  panel->SelectItem(kItem1);
  ClickAt(panel, kTargetA);
  panel->SelectItem(kItem2);
  panel->PushText(77);
  panel->UpdatePanel();
  const std::string saved = Save(panel);
  CScreenLayeredTooltipInventory* copy = Inventory();
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(Load(copy, saved), RESULT_OK);
  EXPECT_EQ(Save(copy), saved);
  EXPECT_EQ(copy->m_SelectedKey, kItem2);
  EXPECT_EQ(Uses(copy, 0), 1);

  // The layered block is 4 + 8 x 5 bytes; then done, locked, progress, state, the texts; then
  // the selected key, uses and pendings.
  constexpr size_t kPanelFields = 44;
  constexpr size_t kSelected = kPanelFields + 10 + 4 + 4;
  const auto with = [&saved](size_t at, uint32_t value) {
    std::string bytes = saved;
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
    return bytes;
  };
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"state 4", with(kPanelFields + 6, 4)},
      {"progress above 1", with(kPanelFields + 2, 0x3FC00000)},
      {"progress NaN", with(kPanelFields + 2, 0x7FC00000)},
      {"1025 texts", with(kPanelFields + 10, 1025) + std::string(4100, '\0')},
      {"selected element missing", with(kSelected, 3)},
      {"selected level missing", with(kSelected, 2 << 16)},
      {"short", saved.substr(0, saved.size() - 1)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Load(copy, c.bytes), RESULT_FAILED) << c.name;
    EXPECT_EQ(copy->m_SelectedKey, kItem2) << c.name;
    EXPECT_EQ(copy->PeekText(), 77) << c.name;
    EXPECT_EQ(copy->m_State, panel->m_State) << c.name;
  }
}

TEST_F(InventoryTest, DescriptionsAreRefusedWhenCutOrNamingWhatThePanelLacks) {
  const std::string good = InventoryBytes();
  CScreenLayeredTooltipInventory* panel = Inventory();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->IndicesExist(world));
  for (size_t cut = 0; cut < good.size(); ++cut) {
    ASSERT_EQ(Read(panel, good.substr(0, cut)), RESULT_FAILED) << cut;
    EXPECT_EQ(panel->m_KeyRecordCount, 0u);
    EXPECT_EQ(panel->m_CombinationCount, 0u);
  }
  std::vector<Record> records = kRecords;
  records[0].element = 5;  // the panel has 5 elements
  EXPECT_EQ(Read(panel, InventoryBytes(records)), RESULT_FAILED);
  EXPECT_EQ(Read(panel, InventoryBytes(kRecords, {0, 3})), RESULT_FAILED);
  // The state follows the layered part (17 bytes of head, the elements, the stage's word, the
  // order) and the locked byte.
  const size_t stateAt = 17 + 71 * kElements.size() + 4 + 2 * kElements.size() + 1;
  ASSERT_EQ(good[stateAt], kPanelClosed);
  std::string badState = good;
  badState[stateAt] = 4;
  EXPECT_EQ(Read(panel, badState), RESULT_FAILED);

  // Read, but naming an item no level has: refused once every screen is read.
  records = kRecords;
  records[1].accepted = {kItem2, 1 << 16 | 1};
  ASSERT_EQ(Read(panel, InventoryBytes(records)), RESULT_OK);
  EXPECT_FALSE(panel->IndicesExist(world));
  EXPECT_FALSE(world.CheckPanelIndices());
}

}  // namespace
}  // namespace pelago_test
