#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "Menus/DialogFrame.h"
#include "MenusFixture.h"
#include "Tarnel3D/3DObject.h"
#include "TarnelUtils/UtilsMemory.h"

namespace test {
namespace {

using MenusLayoutTest = MenusFixture;

// The values a slider shows: tenths written both ways, and the brightness levels the game stores
// (trunc(k x 0.1f x 255) / 255, a little below the tenth for odd k).
struct NotchCase {
  const char* name;
  float (*value)(int k);
};
// The three forms give slightly different floats for the same k, and all must light the same
// notches. For k = 1 the brightness form cuts 25.5 to 25, and 25 / 255 is about 0.098. Cutting
// 0.98 down to a whole notch would leave notch 1 grey, so the conversion has to allow for values
// just below a tenth.
const NotchCase kNotchCases[] = {
    {"k x 0.1f", [](int k) { return static_cast<float>(k) * 0.1f; }},
    {"k / 10", [](int k) { return static_cast<float>(k) / 10.0f; }},
    {"brightness", [](int k) { return std::trunc(static_cast<float>(k) * 0.1f * 255.0f) / 255.0f; }},
};

TEST_F(MenusLayoutTest, LayoutAndSetSliderValueLightExactlyTheFirstKNotches) {
  menus.items = {Item(40, kMenuItemSlider)};
  menus.texts[40] = u"VOL";
  for (const NotchCase& c : kNotchCases) {
    for (int k = 0; k <= 10; ++k) {
      SCOPED_TRACE(testing::Message() << c.name << ", k = " << k);
      const float value = c.value(k);
      menus.sliderValues[40] = value;
      menus.Layout(0);
      for (int32_t j = 0; j < kMenuSliderNotches; ++j) {
        ASSERT_NE(Notch(40, j), nullptr);
        // Notch 0 is white even for k = 0, so a value of k tenths lights k + 1 notches.
        EXPECT_EQ(Notch(40, j)->GetColor(), j <= k ? kMenuWhite : kMenuGrey) << "layout, notch " << j;
      }
      // The same value set later, over notches that show the opposite ends.
      for (float start : {0.0f, 1.0f}) {
        // From 0 the call below has to light notches, and from 1 it has to grey them, so both
        // directions are covered for each value.
        CMenusManager::SetSliderValue(Panel(40), start);
        EXPECT_EQ(CMenusManager::SetSliderValue(Panel(40), value), value);
        for (int32_t j = 0; j < kMenuSliderNotches; ++j) {
          EXPECT_EQ(Notch(40, j)->GetColor(), j <= k ? kMenuWhite : kMenuGrey) << "set from " << start << ", notch "
                                                                                << j;
        }
      }
    }
  }
}

TEST_F(MenusLayoutTest, SliderEdgeValues) {
  menus.items = {Item(40, kMenuItemSlider)};
  struct Case {
    float layoutValue, setValue, limited;
    int lastWhite;  // notches 1 to lastWhite lit
  };
  // 0.35 is 3.5 tenths and lights up to notch 4. Values outside 0 to 1 are limited before use, 1.7
  // to 1 and -0.5 to 0. NAN comes back as 0; it fails every ordered comparison, so a limit written
  // as two plain comparisons could let it through.
  const Case cases[] = {
      {0.35f, 0.35f, 0.35f, 4}, {-1.0f, 1.7f, 1.0f, 10}, {0.0f, -0.5f, 0.0f, 0}, {1.0f, NAN, 0.0f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.layoutValue << " then " << c.setValue);
    menus.sliderValues[40] = c.layoutValue;
    menus.Layout(0);
    // A layout value of -1 greys all notches, notch 0 included, whereas 0 leaves notch 0 white.
    if (c.layoutValue == -1.0f) {
      for (int32_t j = 0; j < kMenuSliderNotches; ++j) EXPECT_EQ(Notch(40, j)->GetColor(), kMenuGrey);
    }
    if (c.layoutValue == 0.35f) {
      for (int32_t j = 0; j < kMenuSliderNotches; ++j) EXPECT_EQ(Notch(40, j)->GetColor(), j <= 4 ? kMenuWhite : kMenuGrey);
    }
    const float limited = CMenusManager::SetSliderValue(Panel(40), c.setValue);
    EXPECT_EQ(limited, c.limited);
    for (int32_t j = 1; j < kMenuSliderNotches; ++j) {
      EXPECT_EQ(Notch(40, j)->GetColor(), j <= c.lastWhite ? kMenuWhite : kMenuGrey) << "notch " << j;
    }
  }
}

TEST_F(MenusLayoutTest, NotchesShareABottomEdgeAndGrowLeftToRight) {
  menus.m_notchHalfWidth = 2.0f;
  menus.m_notchHalfHeight = 4.0f;
  menus.items = {Item(40, kMenuItemSlider)};
  menus.texts[40] = u"VOLUME";  // 60 wide
  menus.sliderValues[40] = 0.5f;
  menus.Layout(0);
  const C3DVector3 panel = WorldPosition(Panel(40));
  for (int32_t j = 0; j < kMenuSliderNotches; ++j) {
    const C3DMatrix* m = Notch(40, j)->GetMatrix();
    // The scale runs from 0.25 at notch 0 to about 0.93 at notch 10. To keep the bottoms on one
    // line at 0.85 x 4 = 3.4 from the panel, a smaller notch must stand further down: notch 0 at
    // 3.4 - 4 x 0.25 = 2.4.
    const float t = static_cast<float>(j) * (1.0f / 11.0f) * 0.75f + 0.25f;
    // Half the text width of 60 is 30, so notch 0 stands at -2 from the panel's position, and
    // steps of 8 bring notch 10 to 78.
    EXPECT_FLOAT_EQ(m->m[12] - panel.x, 30.0f - 32.0f + 8.0f * static_cast<float>(j));
    EXPECT_FLOAT_EQ(m->m[5], t);
    // The notch quad's bottom (half height 4 scaled by t) lies on one line.
    EXPECT_NEAR(m->m[13] - panel.y + 4.0f * t, 0.85f * 4.0f, 1e-4);
  }
  // The slider text moves left of the notches.
  EXPECT_FLOAT_EQ(WorldPosition(Text(40)).x - panel.x, -44.0f);
}

TEST_F(MenusLayoutTest, ColumnsShareRowsAndRowsStackCentredOnTheAnchor) {
  menus.m_rowSpacing = 0.01f;
  menus.verticalAnchor = 0.5f;
  // The last argument is the number of items that share a row, so these six make rows of three,
  // one and two.
  menus.items = {Item(1, 0, 3), Item(2, 0, 3), Item(3, 0, 3), Item(4, 0, 1), Item(5, 0, 2), Item(6, 0, 2)};
  for (int32_t id = 1; id <= 6; ++id) menus.texts[id] = u"AAAA";  // 40 wide, one line of 20
  menus.Layout(3);
  EXPECT_EQ(menus.m_dialogKind, 3);
  // Half the width of one text: four letters of 10 make 40.
  const float hw = 20.0f;
  // One line of 20 plus 0.01 of the design height, 7.68, puts the rows 27.68 apart.
  const float rowStep = 768.0f * 0.01f + 20.0f;
  struct Expected {
    int32_t id;
    float x, row;
  };
  // In a row of three, the outer items stand 50 units from the middle, which leaves 10 between
  // texts 40 wide. In a row of two they stand 21.5 either side, which leaves 3.
  const Expected expected[] = {{1, -2.5f * hw, 0}, {2, 0, 0},           {3, 2.5f * hw, 0},
                               {4, 0, 1},          {5, -1.075f * hw, 2}, {6, 1.075f * hw, 2}};
  // Anchor 0.5 is the middle of the design height, 384. Three rows span two steps, so the first
  // lies one step above it, at 356.32.
  const float top = 384.0f - 2.0f * rowStep / 2.0f;
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.id);
    ASSERT_NE(Panel(e.id), nullptr);
    const C3DVector3 at = WorldPosition(Panel(e.id));
    EXPECT_FLOAT_EQ(at.x, 512.0f + e.x);
    EXPECT_FLOAT_EQ(at.y, top + e.row * rowStep);
  }
}

TEST_F(MenusLayoutTest, FramesFollowTheWidestTextsAndMargins) {
  menus.m_widthMargin = 2.0f;   // 20 units
  menus.m_heightMargin = 3.0f;  // 60 units
  struct Case {
    const char* name;
    std::vector<MenuItem> items;
    float bodyWidth, bodyHeight, headerWidth;
  };
  // HEAD is 40 wide and AB 20, and the margin adds 20 to each: 60 for the header and 40 for the
  // plain body. A wide item brings the body to the header's 60 instead. The body's height is one
  // line of 20 plus 30, half of the height margin.
  const Case cases[] = {
      // Only a header: the body frame keeps the margins and the smallest normal float.
      {"header only", {Item(1, kMenuItemHeader)}, 20.0f + FLT_MIN, 30.0f + FLT_MIN, 60.0f},
      {"plain", {Item(1, kMenuItemHeader), Item(2)}, 40.0f, 50.0f, 60.0f},
      {"wide", {Item(1, kMenuItemHeader), Item(2, kMenuItemWide)}, 60.0f, 50.0f, 60.0f},
  };
  menus.texts[1] = u"HEAD";
  menus.texts[2] = u"AB";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    menus.items = c.items;
    menus.Layout(0);
    // The exact comparison holds in the header-only case too: FLT_MIN is far too small to change
    // 20 or 30 in float, so the expected size there is the bare margin.
    EXPECT_EQ(menus.m_pBodyFrame->GetWidth(), c.bodyWidth);
    EXPECT_EQ(menus.m_pBodyFrame->GetHeight(), c.bodyHeight);
    EXPECT_EQ(menus.m_pHeaderFrame->GetWidth(), c.headerWidth);
    EXPECT_EQ(menus.m_pHeaderFrame->GetHeight(), 60.0f);
  }
}

TEST_F(MenusLayoutTest, DisabledItemsHaveNoHitBoxesAndTakeTheirColours) {
  menus.m_outerButtonHitSize = 3.0f;
  menus.m_innerButtonHitSize = 4.0f;
  // One button bit is used up to three times: as it stands it asks for the button, shifted by the
  // hit shift for a hit box, and shifted by the grey shift for the grey look. Here the outer left
  // button gets a hit box, and the inner right one gets a hit box and is greyed.
  const uint32_t flags = kMenuButtonOuterLeft | (kMenuButtonOuterLeft << kMenuButtonHitShift) | kMenuButtonInnerRight |
                         (kMenuButtonInnerRight << kMenuButtonHitShift) |
                         (kMenuButtonInnerRight << kMenuButtonGreyShift);
  struct Case {
    int32_t state;
    uint32_t color;
    bool hits;
  };
  const Case cases[] = {{kMenuItemNormal, kMenuWhite, true}, {kMenuItemGreyed, kMenuGrey, true},
                        {kMenuItemDisabled, kMenuDisabled, false}};
  menus.texts[7] = u"AAAA";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    menus.items = {Item(7, 0, 0, flags, c.state)};
    menus.items[0].shadowKind = 3;
    menus.Layout(0);
    C3DContainer* panel = Panel(7);
    C3DContainer* outer = panel->FindById(7 | kMenuButtonOuterLeft);
    C3DContainer* inner = panel->FindById(7 | kMenuButtonInnerRight);
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    // Extents are measured from the centre, so a text of 40 x 20 gives 20 to the right and 10 to
    // the bottom. A disabled item keeps its panel but with an empty box.
    EXPECT_EQ(Extents(panel).right, c.hits ? 20.0f : 0.0f);
    EXPECT_EQ(Extents(panel).bottom, c.hits ? 10.0f : 0.0f);
    EXPECT_EQ(Extents(outer).left, c.hits ? 3.0f : 0.0f);
    EXPECT_EQ(Extents(inner).top, c.hits ? 8.0f : 0.0f);
    EXPECT_EQ(panel->GetColor(), c.color);
    EXPECT_EQ(outer->GetColor(), c.color);
    EXPECT_EQ(inner->GetColor(), kMenuGrey);  // greyed by its flag, kept
    // Hit the panel where its box would be.
    menus.Update();
    const C3DVector3 at = WorldPosition(panel);
    // One unit off the centre lies well inside a box of 20 by 10 but outside an empty one, so a
    // disabled item cannot be picked even there.
    EXPECT_EQ(menus.m_pPanel->Pick({at.x + 1.0f, at.y + 1.0f}) == panel, c.hits);
  }
}

TEST_F(MenusLayoutTest, SideButtonsAndShadowsStandAtTheirAnchors) {
  menus.m_innerInset = 0.5f;
  menus.m_innerHeight = 0.5f;
  menus.m_frameBorder = 8.0f;
  const uint32_t flags = kMenuButtonOuterLeft | kMenuButtonOuterRight | kMenuButtonInnerLeft | kMenuButtonInnerRight;
  menus.items = {Item(7, 0, 0, flags)};
  menus.items[0].shadowKind = 2;  // (-8, 8)
  menus.texts[7] = u"AAAA";       // frame 40 x 20
  menus.Layout(0);
  C3DContainer* panel = Panel(7);
  const C3DVector3 at = WorldPosition(panel);
  // Outer buttons stand 1024 x 0.0488, about 49.97, beyond the frame's half width of 20, so about
  // 69.97 from the panel's centre.
  const float r = 1024.0f * 0.0488f + 20.0f;
  // Inner buttons stand 4 units inside the frame's edge, half of the border of 8, which gives x =
  // 16 on either side, and at y = -5, half of the frame's half height.
  const struct {
    uint32_t flag;
    float x, y;
    int32_t group;
  } expected[] = {{kMenuButtonOuterLeft, -r, 0, 0},
                  {kMenuButtonOuterRight, r, 0, 1},
                  {kMenuButtonInnerLeft, 4 - 20, -5, 2},
                  {kMenuButtonInnerRight, 20 - 4, -5, 3}};
  for (const auto& e : expected) {
    // A side button's id is the item's id with the button's bit set, so an item id must not use
    // those bits itself.
    C3DContainer* button = panel->FindById(7 | e.flag);
    ASSERT_NE(button, nullptr);
    EXPECT_FLOAT_EQ(WorldPosition(button).x - at.x, e.x);
    EXPECT_FLOAT_EQ(WorldPosition(button).y - at.y, e.y);
    EXPECT_EQ(static_cast<C3DContainerObject*>(button)->GetGroup(), e.group);
    // The four buttons share one object, and the group number checked above decides which part of
    // it each one draws.
    EXPECT_EQ(static_cast<C3DContainerObject*>(button)->GetObject(), menus.m_pButtonObject);
  }
  // The frame's shadow is the first child drawn: the frame at the offset in the shadow colour.
  auto* shadow = static_cast<C3DContainerObject*>(panel->FindById(kContainerIdMask));
  // The fixture's Text() looks up the same id, so for an item with a frame shadow it would return
  // this container and not the text.
  ASSERT_NE(shadow, nullptr);
  // The shadow borrows the body frame's object instead of owning a copy, so it has the frame's
  // size without any work of its own.
  EXPECT_EQ(shadow->GetObject(), menus.m_pBodyFrame);
  EXPECT_EQ(shadow->GetColor(), kMenuShadow);
  EXPECT_FLOAT_EQ(WorldPosition(shadow).x - at.x, -8.0f);
  EXPECT_FLOAT_EQ(WorldPosition(shadow).y - at.y, 8.0f);
}

TEST_F(MenusLayoutTest, BarsSplitLinesAndWrappedItemsWrapAtTheMenuFontSize) {
  // A bar becomes a line feed for plain and wrapped items alike, while breaking at the width is
  // done only for wrapped ones. Each shown line adds 20 to the frame: two lines give 40, three
  // give 60.
  struct Case {
    const char* name;
    int32_t type;
    std::u16string text;
    std::u16string shown;
    float bodyHeight;
  };
  // Width 50: "AAAA AAAA" is 90 units at the menu size (10) but would fit at the game size (5).
  const Case cases[] = {
      {"bar", 0, u"AB|CD", u"AB\nCD", 40.0f},
      {"wrapped", kMenuItemWrapped, u"AAAA AAAA", u"AAAA\nAAAA", 40.0f},
      {"wrapped bar", kMenuItemWrapped, u"AA|AAAA AAAA", u"AA\nAAAA\nAAAA", 60.0f},
      {"plain not wrapped", 0, u"AAAA AAAA", u"AAAA AAAA", 20.0f},
  };
  // The limit applies to all four cases. The plain text of 90 units stays on one line in spite of
  // it, so the limit matters only together with the wrapped type.
  menus.maxWidths[8] = 50;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    menus.items = {Item(8, c.type)};
    menus.texts[8] = c.text;
    menus.Layout(0);
    ASSERT_NE(Text(8), nullptr);
    EXPECT_EQ(std::u16string(Text(8)->GetText()), c.shown);
    EXPECT_EQ(menus.m_pBodyFrame->GetHeight(), c.bodyHeight);
  }
  // A wrapped item is at least its line count high.
  menus.lineCounts[8] = 3;
  menus.items = {Item(8, kMenuItemWrapped)};
  menus.texts[8] = u"AB";
  menus.Layout(0);
  // The text "AB" alone would be one line of 20; the line count of 3 raises the frame to 3 x 20.
  EXPECT_EQ(menus.m_pBodyFrame->GetHeight(), 60.0f);
}

TEST_F(MenusLayoutTest, ItemTextsDrawThroughTheCallbackAtTheMenuSize) {
  // Static, so the lambda can fill the lists without a capture. They outlive the test, so they are
  // cleared first in case it runs more than once in one process.
  static std::vector<std::u16string> drawn;
  static std::vector<void*> users;
  drawn.clear();
  users.clear();
  menus.SetTextCallback([](const C3DVector3*, uint32_t, const C3DVector2* size, uint16_t format,
                           const char16_t* text, void* user) {
    drawn.push_back(text);
    users.push_back(user);
    EXPECT_EQ(size->x, 10.0f);
    EXPECT_EQ(size->y, 20.0f);
    EXPECT_EQ(format, 3);
  });
  menus.items = {Item(1, kMenuItemHeader), Item(2)};
  menus.texts[1] = u"TITLE";
  menus.texts[2] = u"PLAY";
  menus.Layout(0);
  menus.Update();
  menus.Render();
  EXPECT_EQ(drawn, (std::vector<std::u16string>{u"TITLE", u"PLAY"}));
  // No user value is given to SetTextCallback, so the pointer that arrives is the manager's own
  // choice: the world.
  for (void* user : users) EXPECT_EQ(user, static_cast<void*>(&world));
}

TEST_F(MenusLayoutTest, TheLastTextEntryItemBecomesTheTarget) {
  menus.items = {Item(38), Item(39), Item(40)};
  menus.texts[39] = u"AB";
  menus.texts[40] = u"CD";
  menus.entryId = 39;
  menus.Layout(0);
  ASSERT_NE(menus.m_pTextEntryTarget, nullptr);
  EXPECT_EQ(menus.m_pTextEntryTarget, Text(39));
  EXPECT_EQ(std::u16string(menus.m_textEntry), u"AB");
  EXPECT_EQ(std::u16string(Text(39)->GetText()), u"AB_");
  // Several entry items: the last one wins (both answer the entry's code here).
  menus.entryId = 40;
  menus.Layout(0);
  EXPECT_EQ(menus.m_pTextEntryTarget, Text(40));
  // A layout without frames only resets.
  CDialogFrame* header = menus.m_pHeaderFrame;
  // The frame is taken away for this one call only and put back at once, so that the Release in
  // TearDown finds it again.
  menus.m_pHeaderFrame = nullptr;
  menus.Layout(5);
  menus.m_pHeaderFrame = header;
  EXPECT_EQ(menus.m_dialogKind, 5);
  // The target of the earlier dialog must be dropped even when nothing new is built, or typing
  // would still reach an item that is no longer current.
  EXPECT_EQ(menus.m_pTextEntryTarget, nullptr);
}

TEST_F(MenusLayoutTest, LoadNeedsTheNotchObjectAndItsTexture) {
  struct Case {
    const char* name;
    int32_t selector;
    TResult objectInit;
  };
  // Source kind 4 looks for buttons.slider.png under the data folder, which has none.
  const Case cases[] = {{"no texture file", 0x4, RESULT_OK}, {"no object", kSourceSelectorNone, RESULT_FAILED}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.m_sourceSelector = c.selector;
    Script().objectInit = c.objectInit;
    Script().texturesDecode = true;
    TestMenusManager other(&Data());
    EXPECT_EQ(other.Load(), RESULT_FAILED);
    // Load may have stopped halfway, so Release has to cope with a manager that is only partly
    // built.
    other.Release();
    Script().objectInit = RESULT_OK;
    Script().texturesDecode = false;
  }
  // With no source selected, the load succeeds even though the data folder has no texture, unlike
  // the first case above.
  world.m_sourceSelector = kSourceSelectorNone;
  TestMenusManager loaded(&Data());
  EXPECT_EQ(loaded.Load(), RESULT_OK);
  ASSERT_NE(loaded.m_pNotchObject, nullptr);
  EXPECT_EQ(loaded.m_pNotchObject->GetGroupCount(), 1u);
  ASSERT_NE(loaded.m_pButtonObject, nullptr);
  EXPECT_EQ(loaded.m_pButtonObject->GetGroupCount(), 44u);
  loaded.Release();
}

// Every allocation of a layout failing in turn: no crash, no leak, a panel that still draws.
TEST_F(MenusLayoutTest, LayoutSurvivesEveryAllocationFailure) {
  const uint32_t flags = kMenuButtonOuterLeft | kMenuButtonInnerRight | (kMenuButtonOuterLeft << kMenuButtonHitShift);
  const uint32_t allButtons = kMenuButtonOuterLeft | kMenuButtonOuterRight | kMenuButtonInnerLeft |
                              kMenuButtonInnerRight | (kMenuButtonInnerLeft << kMenuButtonGreyShift);
  struct Dialog {
    const char* name;
    std::vector<MenuItem> items;
    int32_t entryId;
    std::vector<int32_t> navButtons;
  };
  // Shadows, side buttons, a text entry and a slider; then a wide dialog of three columns with
  // greyed and disabled items, every side button and the whole navigation row.
  std::vector<Dialog> dialogs = {
      {"mixed",
       {Item(1, kMenuItemHeader), Item(2, 0, 2, flags), Item(3, 0, 2), Item(39, kMenuItemWrapped),
        Item(40, kMenuItemSlider)},
       39,
       {kMenuButtonOk, kMenuButtonBack}},
      {"wide columns",
       {Item(1, kMenuItemHeader), Item(2, kMenuItemWide, 3, allButtons), Item(3, 0, 3, 0, kMenuItemGreyed),
        Item(39, 0, 3, allButtons, kMenuItemDisabled), Item(40, kMenuItemSlider, 0, allButtons)},
       -1,
       {kMenuButtonOk, kMenuButtonOkSecond, kMenuButtonClose, kMenuButtonCloseBeside, kMenuButtonBack}},
  };
  dialogs[0].items[1].shadowKind = 1;
  dialogs[1].items[1].shadowKind = 2;
  dialogs[1].items[4].shadowKind = 3;
  for (const Dialog& dialog : dialogs) {
    SCOPED_TRACE(dialog.name);
    menus.items = dialog.items;
    // The text has both a space and a bar, so wrapping and line splitting take part in the layouts
    // that run short of memory.
    for (int32_t id : {1, 2, 3, 39, 40}) menus.texts[id] = u"AAA AAA|AA";
    menus.entryId = dialog.entryId;
    menus.sliderValues[40] = 0.5f;
    menus.navButtons = dialog.navButtons;
    bool completed = false;
    // The number n says which allocation is to fail. Once a layout makes fewer than n of them, the
    // failure was not reached and each allocation has had its turn: with 50 allocations, n = 51
    // ends the loop. The bound of 10000 only stops a search that does not settle.
    for (uint64_t n = 1; n < 10000 && !completed; ++n) {
      SCOPED_TRACE(n);
      // Alternate between a first layout and a relayout over an existing panel.
      if (n % 2 == 0) menus.Layout(0);
      // Set after the optional first layout, so that only the allocations of the layout below are
      // counted.
      MemoryFailNthAllocation(n);
      menus.Layout(1);
      // Read before the switch is set back to 0, since the count runs from the last switch.
      completed = MemoryAllocationsSinceSwitch() < n;
      MemoryFailNthAllocation(0);
      menus.Update();
      menus.Render();
      // The broken layout may or may not have produced an entry. If it did, typing has to work on
      // whatever was built.
      if (menus.m_pTextEntryTarget != nullptr) {
        Data().charCode = u'A';
        menus.OnTextInput(20, u"A");
        Data().charCode = 0;
      }
    }
    EXPECT_TRUE(completed);
    // Memory back: the full layout again.
    menus.Layout(1);
    for (int32_t id : {1, 2, 3, 39, 40}) EXPECT_NE(Panel(id), nullptr) << id;
    // Notch 10 is the last one, so finding it shows that the slider is complete again.
    EXPECT_NE(Notch(40, 10), nullptr);
  }
  // Menus and world are released here, not in TearDown, because the leak counts are read right
  // after. TearDown calls menus.Release again, so a second release must do no harm.
  menus.Release();
  world.Release();
  for (size_t listed : Script().listedAtLeakCheck) EXPECT_EQ(listed, 0u);
}

}  // namespace
}  // namespace test
