// Developer mode over the sample's own story, as make run-dev starts it: the skip key in play on
// each of the six levels, and the overlay's names of the levels in play.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "OverlayFont.h"
#include "Pelago/Menus.h"
#include "Pelago/MoreBonus.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Pelago/ScreenLayeredTooltipInventory.h"
#include "SampleWorld.h"
#include "Tarnel3D/3DContainer.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowMessages.h"
#include "support/FakeClock.h"
#include "support/TempFolder.h"

namespace pelago_test {
namespace {

constexpr uint32_t kSkipKey = platform::VK_F1 + 3;
constexpr uint32_t kDetailKey = platform::VK_F1 + 2;
enum : uint16_t { kHarbour, kGems, kLibrary, kSlide, kGallery, kMosaic };
// The harbour's elements and the tools panel's padlock record.
constexpr uint32_t kChestOpen = 3;
constexpr uint32_t kNet = 4;
constexpr uint32_t kKey = 10;
constexpr uint16_t kToolsPanel = 1;
// The main menu's bonus item and the bonus dialog's replay item.
constexpr uint32_t kMenuItemBonus = 2;
constexpr uint32_t kMenuItemReplay = 17;

class DeveloperStory : public SampleWorldFixture {
 protected:
  void SetUp() override {
    SampleWorldFixture::SetUp();
    clock.frequency = 3000;
    clock.counter = 1000;
  }
  // A new story in slot 0 in developer mode, at the level of that index once it is in play.
  void PlayLevel(uint16_t index) {
    test::WriteFileBytes(data.DataFolder() + "prefetch.params", std::string("\2\1\0\1\0\1", 6));
    ASSERT_EQ(StartWorld(), RESULT_OK);
    ASSERT_EQ(Game().DeveloperMode, 1);
    Data().focus = 1;
    Game().CurrentProfile = 0;
    ASSERT_EQ(world->NewGame(), RESULT_OK);
    ASSERT_EQ(world->RequestLevel(index), RESULT_OK);
    ASSERT_TRUE(FramesUntil([] { return false; }, 600, true));
    ASSERT_EQ(world->m_ScreenState, kStateLevel);
    ASSERT_EQ(world->m_CurrentLevel, index);
  }
  void Key(uint32_t key, uint32_t held = 0) {
    const auto send = [this](uint32_t message, platform::WPARAM code) {
      const platform::WindowMessage record{Data().window, message, code, 0};
      world->OnMessage(&record);
    };
    if (held != 0) send(platform::WM_KEYDOWN, held);
    send(platform::WM_KEYDOWN, key);
    send(platform::WM_KEYUP, key);
    if (held != 0) send(platform::WM_KEYUP, held);
  }
  // Frames, the texts, objectives and help pages in the way skipped with the key, until done
  // answers true or (untilInPlay) the level is in play; false when the limit ran out first.
  bool FramesUntil(const std::function<bool()>& done, int limit = 600, bool untilInPlay = false) {
    for (int i = 0; i < limit; ++i) {
      if (done() || (untilInPlay && world->m_ScreenState == kStateLevel)) return true;
      const int32_t state = world->m_ScreenState;
      if (state == kStateLevelTextRunning || state == kStateInGamePopup || state == kStateObjective ||
          state == kStateHelp) {
        Key(kSkipKey);
      }
      clock.counter += clock.frequency / 30;
      if (Failed(world->Frame())) return false;
    }
    return false;
  }
  CScreenLayeredLevelBase& Level(uint16_t index) { return *world->m_ppLevels[index]; }

  // Installed after the base's clock, so that it is the one the world reads.
  test::FakeClock clock;
};

TEST_F(DeveloperStory, TheSkipKeyInPlayEndsTheModeOrStageOfEachLevel) {
  using Check = std::function<bool(CPelagoWorld*)>;
  const auto levelEntered = [](int32_t next) {
    return [next](CPelagoWorld* w) { return w->m_CurrentLevel == next || w->m_PendingLevel == next; };
  };
  const struct Row {
    const char* name;
    uint16_t level;
    Check ended;
  } rows[] = {
      // Every name found at once: the search gives way to the collection.
      {"harbour", kHarbour, [](CPelagoWorld* w) { return w->m_ppLevels[kHarbour]->m_State == kStateCollection; }},
      {"gems", kGems, levelEntered(kLibrary)},
      // The timed search leads to the stage of the flashlight.
      {"library", kLibrary, [](CPelagoWorld* w) { return w->m_ppLevels[kLibrary]->m_CurrentStage == 1; }},
      {"slide", kSlide, levelEntered(kGallery)},
      {"gallery", kGallery, levelEntered(kMosaic)},
      // The last level ends the story.
      {"mosaic", kMosaic, [](CPelagoWorld* w) {
         const int32_t next = w->m_PendingScreenState != kStateNone ? w->m_PendingScreenState : w->m_ScreenState;
         return next >= kStateEndLoading && next <= kStateEndIdle;
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NO_FATAL_FAILURE(PlayLevel(row.level));
    EXPECT_FALSE(FramesUntil([&] { return row.ended(world); }, 60)) << "ended without the key";
    ASSERT_EQ(world->m_ScreenState, kStateLevel);
    Key(kSkipKey);
    EXPECT_TRUE(FramesUntil([&] { return row.ended(world); }));
    if (row.level == kHarbour) {
      // The key went to the padlock of the tools panel, which opened the chest; the rope taken
      // showed the net.
      auto* tools = dynamic_cast<CScreenLayeredTooltipInventory*>(world->m_ppTooltips[kToolsPanel]);
      ASSERT_NE(tools, nullptr);
      EXPECT_EQ(tools->Record(0)->usesLeft, 0);
      EXPECT_EQ(tools->m_pCombinations[0].pending, 0);
      const CScreenLayeredLevelBase& harbour = Level(kHarbour);
      EXPECT_NE(harbour.m_pElements[kChestOpen].flags & kElementVisible, 0u);
      EXPECT_NE(harbour.m_pElements[kNet].flags & kElementVisible, 0u);
      EXPECT_NE(harbour.m_pElements[kKey].flags & kElementPendingToggle, 0u);
    }
    EndWorld();
  }
}

TEST_F(DeveloperStory, TheHarbourIsSkippedToTheGemsAndCtrlFollowsItsArrow) {
  ASSERT_NO_FATAL_FAILURE(PlayLevel(kHarbour));
  const CScreenLayeredLevelBase& harbour = Level(kHarbour);
  for (const int32_t next : {kStateCollection, kLevelStateFinished}) {
    ASSERT_TRUE(FramesUntil([] { return false; }, 600, true));
    Key(kSkipKey);
    ASSERT_TRUE(FramesUntil([&] { return harbour.m_State == next; }));
  }
  // The collection found at once fills its panel.
  EXPECT_NE(world->m_ppTooltips[0]->m_Done, 0);
  ASSERT_TRUE(FramesUntil([] { return false; }, 600, true));
  Key(kSkipKey);
  EXPECT_EQ(world->m_PendingLevel, -1) << "the arrow is followed only with Ctrl";
  Key(kSkipKey, platform::VK_CONTROL);
  EXPECT_EQ(world->m_PendingLevel, kGems);
}

TEST_F(DeveloperStory, TheOverlayNamesTheSceneStateOrTheGameAndEveryLevelInThreeColumns) {
  const struct {
    uint16_t level;
    std::vector<std::string> line;
  } rows[] = {
      {kHarbour, {"lvl 1 - param 1 - HO"}},
      {kLibrary, {"lvl 3 - param 1 - XO"}},
      {kGallery, {"lvl 5 - param 1 - SHOOT"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.level);
    ASSERT_NO_FATAL_FAILURE(PlayLevel(row.level));
    std::vector<std::string> texts;
    for (const auto& line : RenderOverlayLines(world)) texts.push_back(line.text);
    EXPECT_EQ(texts, row.line);
    if (row.level != kGallery) {
      EndWorld();
      continue;
    }
    Key(kDetailKey);
    const std::vector<OverlayFont::Line> lines = RenderOverlayLines(world);
    const std::vector<std::string> expected = {
        "lvl 1 - param 1/1 - Vossik", "lvl 2 - param 1/1 - MATCH3",    "lvl 3 - param 1/2 - Vossik*",
        "lvl 4 - param 1/1 - SLIDING", "* lvl 5 - param 1/1 - SHOOT", "lvl 6 - param 1/1 - JIGSAW"};
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].text, expected[i]);
      EXPECT_FLOAT_EQ(lines[i].x, (i < 2 ? 0.08f : i < 4 ? 0.38f : 0.68f) * 1024.0f) << i;
    }
    EndWorld();
  }
}

TEST_F(DeveloperStory, TheReplayScreenOpensFromTheMainMenuBeforeAnyStoryIsFinished) {
  test::WriteFileBytes(data.DataFolder() + "prefetch.params", std::string("\2\1\0\1\0\1", 6));
  ASSERT_EQ(StartWorld(), RESULT_OK);
  Data().focus = 1;
  // The sample's story holds mini-games: the menu offers their replay.
  EXPECT_EQ(Game().HasMiniGames, 1);
  CMenus* menus = world->m_pMenuDialog;
  world->m_pCurrentMenu = world->PrepareIntroMenu();
  menus->Layout(kDialogMain);
  world->m_ScreenState = kStateMenu;
  const auto click = [&](uint32_t item) {
    C3DContainer* container = menus->m_pPanel != nullptr ? menus->m_pPanel->FindById(item) : nullptr;
    ASSERT_NE(container, nullptr) << item;
    C3DVector3 at{};
    container->GetPosition(&at);
    const auto lParam = static_cast<platform::LPARAM>(static_cast<int32_t>(at.x) | (static_cast<int32_t>(at.y) << 16));
    for (const uint32_t message : {platform::WM_MOUSEMOVE, platform::WM_LBUTTONDOWN, platform::WM_LBUTTONUP}) {
      const platform::WindowMessage record{Data().window, message, message == platform::WM_LBUTTONDOWN ? 1u : 0u,
                                           lParam};
      world->OnMessage(&record);
      clock.counter += clock.frequency / 30;
      ASSERT_EQ(world->Frame(), RESULT_OK);
    }
  };
  ASSERT_NO_FATAL_FAILURE(click(kMenuItemBonus));
  ASSERT_EQ(menus->m_dialogKind, kDialogBonus);
  ASSERT_NO_FATAL_FAILURE(click(kMenuItemReplay));
  EXPECT_TRUE(FramesUntil([this] { return world->m_ScreenState == kStateReplay; }, 100));
  ASSERT_NE(world->m_pMoreBonus, nullptr);
  EXPECT_EQ(world->m_pMoreBonus->GetItemCount(), 4u);
}

}  // namespace
}  // namespace pelago_test
