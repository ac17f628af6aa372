// The list screens' paged grid: pages, columns and rows, the centring of every page, disabled
// items passed over, distinct ids; and the replay screen's index list.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Pelago/MoreBase.h"
#include "Pelago/MoreBonus.h"
#include "RecordingGameFixture.h"
#include "TypedLevel.h"
#include "Tarnel3D/3DContainer.h"
#include "TarnelUtils/UtilsMemory.h"
#include "support/Text16.h"

namespace {

constexpr float kTextHeight = 20.0f;
constexpr float kReserved = 100.0f;

// A grid of count items, those of disabled not shown.
class TestGrid : public CMoreBase {
 public:
  TestGrid(CWorldData* world, uint32_t count, const std::vector<uint32_t>& disabled) : CMoreBase(world, nullptr) {
    EXPECT_EQ(AllocateItems(count, sizeof(MoreItem)), RESULT_OK);
    for (uint32_t i = 0; i < count; ++i) GetItem(i)->enabled = 1;
    for (uint32_t i : disabled) GetItem(i)->enabled = 0;
  }
  ~TestGrid() override { Release(); }
  using CMoreBase::SetItemText;
  MoreItem* GetItem(uint32_t i) override { return &static_cast<MoreItem*>(m_pItems)[i]; }
};

class MoreGridTest : public test::RecordingGameFixture {
 protected:
  void SetUp() override {
    RecordingGameFixture::SetUp();
    CGameData* game = world.GameData();
    game->DesignSize[0] = 1024.0f;
    game->DesignSize[1] = 768.0f;
    game->LayoutFactor[2] = 1.0f;
    game->TextStyles.moreGamesHeight = kTextHeight;
  }
  // The item containers of each page, in their order, with their places on the screen (each
  // page shown in turn, as hidden ones keep old places); page 0 is shown again after.
  struct Placed {
    uint32_t id;
    float x, y;
  };
  static std::vector<std::vector<Placed>> Pages(TestGrid& grid) {
    std::vector<std::vector<Placed>> pages;
    for (uint32_t p = 0; p < grid.GetPageCount(); ++p) {
      C3DContainer* page = grid.GetRoot()->FindById((p + 1) * grid.GetItemCount());
      EXPECT_NE(page, nullptr);
      if (page == nullptr) break;
      grid.ShowPage(p);
      grid.GetRoot()->UpdateMatrix();
      std::vector<Placed> items;
      for (uint32_t id = 0; id < grid.GetItemCount(); ++id) {
        C3DContainer* item = page->FindById(id);
        if (item == nullptr || item == page) continue;
        C3DVector3 at;
        item->GetPosition(&at);
        items.push_back({id, at.x, at.y});
      }
      pages.push_back(items);
    }
    grid.ShowPage(0);
    return pages;
  }
};

TEST_F(MoreGridTest, PagesHoldTheirItemsCentredAndPassOverDisabledOnes) {
  // A 240 x 180 cell gives pitches of 300 (three columns on 1024) and, with the text height,
  // (10 + 180 + 20) x 1.1 = 231: two rows in the 768 - 100 left.
  const int32_t atlas[2] = {480, 360};
  struct Case {
    const char* name;
    uint32_t items, count;
    std::vector<uint32_t> disabled;
    C3DVector2 text;
    const int32_t* atlas;
    uint32_t columns, rows;
    std::vector<std::vector<uint32_t>> pages;
  };
  const int32_t none[2] = {0, 0};
  const Case cases[] = {
      {"seven on 3 x 2", 7, 7, {}, {100, 20}, atlas, 3, 2, {{0, 1, 2, 3, 4, 5}, {6}}},
      {"six fill one page", 6, 6, {}, {100, 20}, atlas, 3, 2, {{0, 1, 2, 3, 4, 5}}},
      {"five: a short last row", 5, 5, {}, {100, 20}, atlas, 3, 2, {{0, 1, 2, 3, 4}}},
      {"a wide text sets the column pitch", 4, 4, {}, {400, 20}, atlas, 2, 2, {{0, 1, 2, 3}}},
      {"narrower than one pitch", 3, 3, {}, {2000, 20}, atlas, 1, 2, {{0, 1}, {2}}},
      {"no atlas size and no text", 3, 3, {}, {0, 0}, none, 1, 3, {{0, 1, 2}}},
      {"disabled passed over", 5, 3, {1, 3}, {100, 20}, atlas, 3, 2, {{0, 2, 4}}},
      {"fewer enabled than counted", 4, 6, {0, 2}, {100, 20}, atlas, 3, 2, {{1, 3}}},
      {"nothing enabled", 2, 0, {0, 1}, {100, 20}, atlas, 2, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGrid grid(&Data(), c.items, c.disabled);
    ASSERT_EQ(grid.Load(0, kReserved), RESULT_OK);
    ASSERT_EQ(grid.LayoutPages(c.count, 2, 2, c.text, kReserved, c.atlas), RESULT_OK);
    EXPECT_EQ(grid.GetColumns(), c.columns);
    EXPECT_EQ(grid.GetRows(), c.rows);
    // Only the current page shows.
    for (uint32_t p = 0; p < grid.GetPageCount(); ++p) {
      EXPECT_EQ(grid.GetRoot()->FindById((p + 1) * c.items)->IsVisible(), p == 0 ? 1 : 0) << "page " << p;
    }
    const auto pages = Pages(grid);
    ASSERT_EQ(pages.size(), c.pages.size());
    std::set<uint32_t> ids;
    for (size_t p = 0; p < pages.size(); ++p) {
      std::vector<uint32_t> shown;
      float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
      for (const Placed& item : pages[p]) {
        shown.push_back(item.id);
        left = std::fmin(left, item.x);
        right = std::fmax(right, item.x);
        top = std::fmin(top, item.y);
        bottom = std::fmax(bottom, item.y);
      }
      EXPECT_EQ(shown, c.pages[p]) << "page " << p;
      // Full or not, the thumbnails a page uses stand centred on the screen above the reserved
      // band (the text under each is the height it gives up).
      EXPECT_FLOAT_EQ((left + right) / 2.0f, 512.0f) << "page " << p;
      EXPECT_FLOAT_EQ((top + bottom) / 2.0f, (768.0f - kReserved) / 2.0f - kTextHeight / 2.0f) << "page " << p;
      EXPECT_TRUE(ids.insert((static_cast<uint32_t>(p) + 1) * c.items).second) << "page id " << p;
      for (uint32_t id : shown) EXPECT_TRUE(ids.insert(id).second) << "item id " << id;
    }
  }
}

// The pages are laid out on the screen: on one half the game's default size, the 300 x 231
// pitches fit one column in 512 and one row in the 384 - 100 left, centred there.
TEST_F(MoreGridTest, OnAScreenSmallerThanTheDefaultSizeThePagesStandOnTheScreen) {
  Data().virtualWidth = 512;
  Data().virtualHeight = 384;
  const int32_t atlas[2] = {480, 360};
  TestGrid grid(&Data(), 3, {});
  ASSERT_EQ(grid.Load(0, kReserved), RESULT_OK);
  ASSERT_EQ(grid.LayoutPages(3, 2, 2, {100, 20}, kReserved, atlas), RESULT_OK);
  EXPECT_EQ(grid.GetColumns(), 1u);
  EXPECT_EQ(grid.GetRows(), 1u);
  const auto pages = Pages(grid);
  ASSERT_EQ(pages.size(), 3u);
  for (size_t p = 0; p < pages.size(); ++p) {
    ASSERT_EQ(pages[p].size(), 1u);
    EXPECT_FLOAT_EQ(pages[p][0].x, 256.0f) << "page " << p;
    EXPECT_FLOAT_EQ(pages[p][0].y, (384.0f - kReserved) / 2.0f - kTextHeight / 2.0f) << "page " << p;
  }
}

TEST_F(MoreGridTest, ColumnPitchFollowsTheWiderOfThumbnailAndText) {
  const int32_t atlas[2] = {480, 360};
  for (const float textWidth : {100.0f, 400.0f}) {
    TestGrid grid(&Data(), 2, {});
    ASSERT_EQ(grid.Load(0, kReserved), RESULT_OK);
    ASSERT_EQ(grid.LayoutPages(2, 2, 2, {textWidth, 20}, kReserved, atlas), RESULT_OK);
    const auto pages = Pages(grid);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 2u);
    EXPECT_FLOAT_EQ(pages[0][1].x - pages[0][0].x, std::fmax(240.0f, textWidth) * 1.25f) << textWidth;
  }
}

TEST_F(MoreGridTest, ItemTextsBreakAtBarsAndAreCutWithRoomForTheirLineFeed) {
  struct Case {
    std::u16string text;
    bool lineFeed;
    std::u16string kept;
  };
  const std::u16string longText(300, u'x');
  const Case cases[] = {
      {u"Shooting|gallery", true, u"Shooting\ngallery\n"},
      {u"", true, u""},
      {u"Blank", false, u"Blank"},
      {longText, true, std::u16string(kMoreItemTextUnits - 2, u'x') + u"\n"},
      {longText, false, std::u16string(kMoreItemTextUnits - 2, u'x')},
  };
  for (const Case& c : cases) {
    TestGrid grid(&Data(), 1, {});
    C3DVector2 largest = {0.0f, 0.0f};
    grid.SetItemText(grid.GetItem(0), c.text.c_str(), c.lineFeed, &largest);
    EXPECT_EQ(std::u16string(grid.GetItem(0)->text), c.kept) << c.kept.size();
  }
}

class MoreIndexListTest : public MoreGridTest {
 protected:
  void SetUp() override {
    MoreGridTest::SetUp();
    // Levels 1 to 6: mini-games at 1, 3 and 5 (indices 0, 2, 4), hidden-object scenes between.
    const uint32_t types[] = {0xC003, 0x4001, 0xC002, 0x4001, 0xC005, 0x4001};
    auto** levels = static_cast<CScreenLayeredLevelBase**>(MemoryCalloc(6, sizeof(void*), __FILE__, __LINE__));
    for (uint16_t i = 0; i < 6; ++i) levels[i] = new pelago_test::TypedLevel(&Data(), i, types[i]);
    world.m_ppLevels = levels;
    world.m_LevelCount = 6;
  }
};

TEST_F(MoreIndexListTest, TheListNamesMiniGameLevelsAndNothingBeyondTheItems) {
  struct Case {
    const char* list;
    TResult result;
    std::vector<int32_t> levels;  // after a read that succeeded
  };
  const Case cases[] = {
      {"", RESULT_OK, {0, 2, 4}},
      {"3 1", RESULT_OK, {2, 0, 4}},
      {"5 5 5", RESULT_OK, {4, 4, 4}},
      {"3abc", RESULT_OK, {2, 2, 4}},
      {"3 ", RESULT_OK, {2, 2, 4}},
      {"0", RESULT_FAILED, {}},
      {"7", RESULT_FAILED, {}},
      {"-1", RESULT_FAILED, {}},
      {"99999999999", RESULT_FAILED, {}},
      {"1  3", RESULT_FAILED, {}},
      {"2", RESULT_FAILED, {}},
      {"1 3 5 1", RESULT_FAILED, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    CMoreBonus screen(&Data(), nullptr);
    std::u16string list = test::ToUtf16(c.list);
    int32_t levels[4] = {0, 2, 4, 0x5A5A5A5A};  // the last one guards the end of the list
    EXPECT_EQ(screen.ReadParam_ItemIndex(list.data(), levels, 3), c.result);
    EXPECT_EQ(levels[3], 0x5A5A5A5A);
    if (c.result == RESULT_OK) {
      EXPECT_EQ(std::vector<int32_t>(levels, levels + 3), c.levels);
    }
  }
}

}  // namespace
