// The tooltip panels through their click operations on the recording game world: the slide, the
// tab, the key pairs, the simple panel's completion, the inventory's items, and the panels'
// descriptions and profile blocks, sound and damaged.
#include <cmath>
#include <numbers>

#include "PanelFixture.h"
#include "Pelago/Particules.h"
#include "Pelago/ScreenLayeredTooltipInventory.h"
#include "Pelago/ScreenLayeredTooltipSimple.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/QuadGroups.h"
#include "support/ModelBytes.h"

namespace pelago_test {
namespace {

constexpr uint32_t V = kElementVisible;
constexpr uint32_t A = kElementActive;
constexpr uint32_t P = kElementPendingToggle;

// A tab at (0..50, 100..150), then pictures shown by (level 1, 10), (1, 11); a record without
// element for (1, 12); picture 3 is shown by the completion.
const std::vector<PanelElement> kSimpleElements = {
    {kElementKeyTab, V | A, 0, 100, 50, 150}, {0, 0, 60, 0, 100, 40}, {0, 0, 60, 50, 100, 90}, {0, 0, 60, 100, 100, 140}};

PanelDescription SimpleDescription() {
  PanelDescription d;
  d.elements = kSimpleElements;
  d.records = {{1, 1, 10}, {2, 1, 11}, {0xFFFF, 1, 12}};
  return d;
}

// Texts 100, 101, 102 per record, completion text 200, ShowObjects of this panel's element 3
// (panel index), completion sound 1.
std::string SimpleBytes(const PanelDescription& d = SimpleDescription(), uint16_t panelIndex = 0) {
  test::ModelBytes b;
  b.Raw(PanelBytes(d));
  for (size_t i = 0; i < d.records.size(); ++i) b.I32(100 + static_cast<int32_t>(i));
  b.I32(200).Raw(ShowingLists(static_cast<uint16_t>(0x8003 | panelIndex << 8))).U16(1);
  return b.str();
}

class SimplePanelTest : public PanelFixture {
 protected:
  CScreenLayeredTooltipSimple* Simple(const std::string& bytes = SimpleBytes()) {
    return AddPanel<CScreenLayeredTooltipSimple>(bytes, kSimpleElements);
  }
};

TEST_F(SimplePanelTest, TheTabSlidesThePanelInAndOutInTenEasedFrames) {
  CScreenLayeredTooltipSimple* panel = Simple();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->UpdatePanel(), 0);
  // A closed panel takes no closing click, and misses lead nowhere.
  EXPECT_EQ(Click(panel, 25, 125), RESULT_FAILED);
  EXPECT_EQ(Click(panel, 75, 125, true), RESULT_FAILED);
  test::TakeCalls();
  EXPECT_EQ(Click(panel, 25, 125, true), RESULT_OK);
  EXPECT_EQ(SoundsPlayed(), 1u);
  EXPECT_EQ(panel->m_State, kPanelOpening);
  for (int frame = 1; frame <= 10; ++frame) {
    EXPECT_EQ(panel->UpdatePanel(), kPanelMoving);
    const float eased = std::sin(std::min(frame * 0.1f, 1.0f) * std::numbers::pi_v<float> / 2);
    EXPECT_NEAR(panel->m_SlideOffset, 200.0f * eased, 1e-3f) << frame;
  }
  EXPECT_EQ(panel->m_State, kPanelOpen);
  EXPECT_EQ(panel->m_SlideOffset, 200.0f);
  EXPECT_EQ(panel->UpdatePanel(), 0);
  // Open: the tab is not where it was but slid by the panel's width.
  EXPECT_EQ(Click(panel, 25, 125, true), RESULT_FAILED);
  EXPECT_EQ(Click(panel, 25, 125), RESULT_FAILED);
  EXPECT_EQ(Click(panel, 225, 125), RESULT_OK);
  EXPECT_EQ(panel->m_State, kPanelClosing);
  int frames = 0;
  while (panel->m_State != kPanelClosed && frames < 12) {
    panel->UpdatePanel();
    ++frames;
  }
  EXPECT_GE(frames, 10);
  EXPECT_LE(frames, 11);
  EXPECT_EQ(panel->m_SlideOffset, 0.0f);
  // Locked, the tab does nothing.
  world.LockTooltip(0);
  EXPECT_EQ(Click(panel, 25, 125, true), RESULT_FAILED);
}

TEST_F(SimplePanelTest, AnExplosionInFlightKeepsTheOpenPanelOpen) {
  CScreenLayeredTooltipSimple* panel = Simple();
  ASSERT_NE(panel, nullptr);
  CParticules particles(&Data());
  world.m_pParticules = &particles;
  panel->m_State = kPanelOpen;
  panel->UpdatePanel();
  const C3DVector3 from = {500.0f, 300.0f, 0.0f};
  const C3DVector3 to = {100.0f, 100.0f, 0.0f};
  ASSERT_EQ(particles.AddExplosion(&from, &to, 1, 4, 2, 1.0f, 0xFFFFFFFF, nullptr), RESULT_OK);
  EXPECT_EQ(Click(panel, 225, 125), RESULT_FAILED);
  EXPECT_EQ(panel->m_State, kPanelOpen);
  particles.ClearAll();
  EXPECT_EQ(Click(panel, 225, 125), RESULT_OK);
  EXPECT_EQ(panel->m_State, kPanelClosing);
  world.m_pParticules = nullptr;
}

TEST_F(SimplePanelTest, OpeningOnePanelClosesTheOthers) {
  CScreenLayeredTooltipSimple* first = Simple();
  CScreenLayeredTooltipSimple* open = Simple(SimpleBytes(SimpleDescription(), 1));
  CScreenLayeredTooltipSimple* closed = Simple(SimpleBytes(SimpleDescription(), 2));
  ASSERT_NE(closed, nullptr);
  open->m_State = kPanelOpen;
  EXPECT_EQ(Click(first, 25, 125, true), RESULT_OK);
  EXPECT_EQ(first->m_State, kPanelOpening);
  EXPECT_EQ(open->m_State, kPanelClosing);
  EXPECT_EQ(closed->m_State, kPanelClosed);
  first->ForceClose();
  EXPECT_EQ(first->m_State, kPanelClosed);
  EXPECT_EQ(first->m_AppearProgress, 0.0f);
}

TEST_F(SimplePanelTest, KeyPairsShowTheirPictureWithTheirTextAndOpenOnlyAnUnlockedPanel) {
  CScreenLayeredTooltipSimple* panel = Simple();
  ASSERT_NE(panel, nullptr);
  // No record for the pair, and a record without element: nothing changes.
  EXPECT_EQ(panel->ShowKey(1, 99, true), -1);
  EXPECT_EQ(panel->ShowKey(1, 12, true), -1);
  EXPECT_EQ(panel->m_State, kPanelClosed);
  EXPECT_EQ(panel->PeekText(), -1);
  EXPECT_EQ(panel->m_pElements[1].flags, 0u);

  panel->m_Locked = 1;
  EXPECT_EQ(panel->ShowKey(1, 10, true), 1);
  EXPECT_EQ(panel->m_pElements[1].flags, kElementFadingIn | P);
  EXPECT_EQ(panel->m_pElements[1].fade, 0.0f);
  EXPECT_EQ(panel->m_State, kPanelClosed);
  EXPECT_EQ(panel->PeekText(), 100);
  panel->m_Locked = 0;
  // Without a fade the picture toggles at once; shown twice, its text comes twice.
  EXPECT_EQ(panel->ShowKey(1, 10, false), 1);
  EXPECT_EQ(panel->m_pElements[1].flags, V | P);
  EXPECT_EQ(panel->m_State, kPanelOpening);
  panel->PopText();
  EXPECT_EQ(panel->PeekText(), 100);
  panel->PopText();
  EXPECT_EQ(panel->PeekText(), -1);
  // Visible, a fade takes it out from full.
  EXPECT_EQ(panel->ShowKey(1, 10, true), 1);
  EXPECT_EQ(panel->m_pElements[1].flags, V | P | kElementFadingOut);
  EXPECT_EQ(panel->m_pElements[1].fade, 1.0f);
}

TEST_F(SimplePanelTest, TheSimplePanelCompletesOnceEveryPictureIsShown) {
  CScreenLayeredTooltipSimple* panel = Simple();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->CheckComplete());
  panel->ShowKey(1, 10, true);
  EXPECT_FALSE(panel->CheckComplete());
  panel->ShowKey(1, 11, true);
  test::TakeCalls();
  EXPECT_TRUE(panel->CheckComplete());
  EXPECT_EQ(panel->m_Done, 1);
  EXPECT_EQ(SoundsPlayed(), 1u);
  EXPECT_EQ(panel->m_pElements[3].flags, V);
  std::vector<int32_t> texts;
  for (; panel->PeekText() != -1; panel->PopText()) texts.push_back(panel->PeekText());
  EXPECT_EQ(texts, (std::vector<int32_t>{100, 101, 200}));
  test::TakeCalls();
  EXPECT_FALSE(panel->CheckComplete());
  EXPECT_EQ(panel->PeekText(), -1);
  EXPECT_EQ(SoundsPlayed(), 0u);

  // Records without elements only: complete at the first check.
  PanelDescription none = SimpleDescription();
  none.records = {{0xFFFF, 1, 10}};
  CScreenLayeredTooltipSimple* empty = Simple(SimpleBytes(none, 1));
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->CheckComplete());
}

TEST_F(SimplePanelTest, ALockedPanelDrawsNothingEvenWhenOpen) {
  CScreenLayeredTooltipSimple* panel = Simple();
  ASSERT_NE(panel, nullptr);
  panel->m_State = kPanelOpen;
  world.LockTooltip(0);
  EXPECT_EQ(panel->m_State, kPanelClosing);
  panel->m_State = kPanelOpen;
  world.GameData()->DeveloperMode = world.GameData()->DeveloperOverlay = 1;
  test::TakeCalls();
  panel->RenderPanel();
  EXPECT_TRUE(test::TakeCalls().empty());
  world.UnlockTooltip(0);
  panel->RenderPanel();
  // The overlay draws every collision group.
  EXPECT_EQ(test::CountCalls("Object.RenderGroup(3)"), 1u);
}

TEST_F(SimplePanelTest, ItemsAreDrawnWithoutSlideAsTheOpenOrClosedPanelShowsThem) {
  CScreenLayeredTooltipSimple* panel = Simple();
  ASSERT_NE(panel, nullptr);
  C3DObject* model = panel->m_pModel;
  ASSERT_EQ(model->Create(4, 16, 16), RESULT_OK);
  model->Lock();
  for (uint32_t i = 0; i < 4; ++i) SetQuadGroup(model, i);
  model->Unlock(1);
  panel->m_pElements[2].flags = kElementFadingIn;
  panel->m_pElements[2].fade = 0.5f;
  panel->m_SlideOffset = 33.0f;  // not used: the items stand as the panel would
  for (const bool open : {true, false}) {
    test::TakeCalls();
    panel->RenderItems(open);
    EXPECT_EQ(test::CountCalls("Object.RenderGroup(0)"), 1u);
    EXPECT_EQ(test::CountCalls("Object.RenderGroup(1)"), 0u);
    EXPECT_EQ(test::CountCalls("Object.RenderGroup(2)"), 1u);
    EXPECT_EQ(test::CountCalls("Object.RenderGroup(3)"), 0u);
    // The last one drawn: picture 2 at (60, 50), half faded.
    EXPECT_EQ(model->GetColor() >> 24, 127u);
    EXPECT_EQ(model->GetMatrix()->m[12], (open ? 200.0f : 0.0f) + 60.0f);
    EXPECT_EQ(model->GetMatrix()->m[13], 50.0f);
  }
}

TEST_F(SimplePanelTest, QueuesHoldAtMost1024Texts) {
  CScreenLayeredTooltipSimple* panel = Simple();
  ASSERT_NE(panel, nullptr);
  for (int i = 0; i < 1024; ++i) ASSERT_TRUE(panel->PushText(i));
  EXPECT_FALSE(panel->PushText(1024));
  EXPECT_EQ(panel->m_TextQueue.Count(), 1024u);
  const std::string full = Save(panel);
  CScreenLayeredTooltipSimple* copy = Simple();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Load(copy, full), RESULT_OK);
  EXPECT_EQ(Save(copy), full);
}

TEST_F(SimplePanelTest, TheProfileBlockReadsBackByteForByteAndADamagedOneChangesNothing) {
  CScreenLayeredTooltipSimple* panel = Simple();
  ASSERT_NE(panel, nullptr);
  panel->ShowKey(1, 10, true);
  panel->UpdatePanel();
  panel->m_Done = 1;
  const std::string saved = Save(panel);
  CScreenLayeredTooltipSimple* copy = Simple();
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(Load(copy, saved), RESULT_OK);
  EXPECT_EQ(Save(copy), saved);
  EXPECT_EQ(copy->m_State, kPanelOpening);
  EXPECT_EQ(copy->PeekText(), 100);
  // Layered block 4 + 8 x 4 bytes, then done, locked, progress, state.
  for (size_t cut = 0; cut < saved.size(); ++cut) EXPECT_EQ(Load(copy, saved.substr(0, cut)), RESULT_FAILED) << cut;
  std::string badState = saved;
  badState[36 + 6] = 5;
  copy->m_State = kPanelClosed;
  EXPECT_EQ(Load(copy, badState), RESULT_FAILED);
  EXPECT_EQ(copy->m_State, kPanelClosed);
}

TEST_F(SimplePanelTest, DescriptionsAreRefusedWhenCutOrNamingWhatThePanelLacks) {
  const std::string good = SimpleBytes();
  CScreenLayeredTooltipSimple* panel = Simple();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->m_PanelWidth, 200.0f);
  EXPECT_EQ(panel->m_KeyRecordCount, 3u);
  for (size_t cut = 0; cut < good.size(); ++cut) {
    ASSERT_EQ(Read(panel, good.substr(0, cut)), RESULT_FAILED) << cut;
    EXPECT_EQ(panel->m_KeyRecordCount, 0u);
  }
  PanelDescription d = SimpleDescription();
  d.records[1].element = 4;  // the panel has 4 elements
  EXPECT_EQ(Read(panel, SimpleBytes(d)), RESULT_FAILED);
  d = SimpleDescription();
  d.state = -1;
  EXPECT_EQ(Read(panel, SimpleBytes(d)), RESULT_FAILED);
  // Key pairs and the completion's list name levels and panels: checked once all are read.
  ASSERT_EQ(Read(panel, good), RESULT_OK);
  EXPECT_FALSE(world.CheckPanelIndices());  // no level 1
  AddLevels({0, 13});
  EXPECT_TRUE(world.CheckPanelIndices());
  ASSERT_EQ(Read(panel, SimpleBytes(SimpleDescription(), 1)), RESULT_OK);  // shows panel 1's
  EXPECT_FALSE(world.CheckPanelIndices());
}

}  // namespace
}  // namespace pelago_test
