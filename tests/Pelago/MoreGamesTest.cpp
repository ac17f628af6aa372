// The more-games screen on the sample: the entries shown (never the game itself), the addresses
// kept (only web pages), the description of a clicked thumbnail page by page, and a grid without
// any page.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Pelago/Menus.h"
#include "Pelago/MoreGames.h"
#include "Pelago/PopupText.h"
#include "SampleWorld.h"
#include "Screenshot/Screenshot.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DContainer.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsParameters.h"
#include "TarnelUtils/UtilsString.h"
#include "platform/window/Messages.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowMessages.h"
#include "support/TestMenusManager.h"
#include "support/Text16.h"

namespace pelago_test {
namespace {

// Runs a whole world on the sample data and works the more-games screen as a player would, through
// window messages followed by frames, then reads the screen's items, page and pending address. A
// test that needs its own entries replaces the list before opening the screen, since loading reads
// it. The helpers assert inside themselves, which only leaves the helper, so tests wrap them in
// ASSERT_NO_FATAL_FAILURE to stop as well. The loading and allocation tests use the world's own
// way of opening instead.
class MoreGamesWorld : public SampleWorldFixture {
 protected:
  void SetUp() override {
    SampleWorldFixture::SetUp();
    ASSERT_EQ(StartWorld(false), RESULT_OK);
    menus = std::make_unique<test::TestMenusManager>(&Data());
    Data().focus = 1;
  }
  void TearDown() override {
    // The screen uses the navigation to its end.
    if (world != nullptr) {
      // TearDown runs even when SetUp stopped at a failed start, hence the null check around this.
      EXPECT_TRUE(EndWorld());
    }
    menus.reset();
    SampleWorldFixture::TearDown();
  }
  // The screen opened as the world opens it, with the test's navigation, and shown.
  CMoreGames* Open() {
    // Closing first lets a test open the screen again and again. The world holds the new screen,
    // so a pointer from an earlier call must not be used after the next one.
    world->CloseMoreGames();
    world->m_pMoreGames = new CMoreGames(&Data(), menus.get());
    EXPECT_EQ(world->m_pMoreGames->Load(0, 100.0f), RESULT_OK);
    // The state is written directly, so the screen counts as shown without passing through its
    // loading state.
    world->m_ScreenState = kStateMoreGames;
    return world->m_pMoreGames;
  }
  // The more-games list with the entries' lines of this text in place of the sample's.
  void SetList(const std::string& entries) {
    // The text is kept in a member because the parameters object is given a pointer into it, and a
    // local string would be gone when this returns.
    listText = "[MORE_GAMES]\nENABLE_MORE_GAMES=1\n" + entries;
    delete Game().pMoreGamesParams;
    Game().pMoreGamesParams =
        new CUtilsParameters(reinterpret_cast<const uint8_t*>(listText.data()), static_cast<int32_t>(listText.size()));
  }
  void Send(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam = 0) {
    // The record goes straight to the world's handler, so a message has been handled by the time
    // this returns and needs no message queue.
    const platform::WindowMessage record{Data().window, message, wParam, lParam};
    world->OnMessage(&record);
  }
  void Key(uint32_t key) {
    Send(platform::WM_KEYDOWN, key);
    // The frame runs while the key is still down, so the world sees it pressed before the release
    // arrives.
    ASSERT_EQ(world->Frame(), RESULT_OK);
    Send(platform::WM_KEYUP, key);
  }
  // A click on the item's thumbnail.
  void ClickItem(CMoreGames* screen, uint32_t item) {
    ASSERT_EQ(world->Frame(), RESULT_OK);  // the grid placed
    C3DContainer* container = screen->GetRoot()->FindById(item);
    ASSERT_NE(container, nullptr);
    C3DVector3 at;
    container->GetPosition(&at);
    // Mouse messages carry x in the low 16 bits and y in the high 16: (300, 200) becomes 200 *
    // 65536 + 300 = 13107500. Both must be non-negative, as a negative x would spill into the bits
    // of y.
    const auto lParam = static_cast<platform::LPARAM>(static_cast<int32_t>(at.x) | (static_cast<int32_t>(at.y) << 16));
    Send(platform::WM_LBUTTONDOWN, 1, lParam);
    Send(platform::WM_LBUTTONUP, 0, lParam);
    ASSERT_EQ(world->Frame(), RESULT_OK);
  }
  // The shown page in characters, its line breaks made spaces.
  std::u16string ShownPage(const CMoreGames* screen) {
    // Works on a copy, so the conversion in place leaves the screen's own page alone. With breaks
    // turned into spaces, the expected texts do not depend on where the lines wrap.
    std::u16string page = screen->GetDetailText()->GetPage();
    world->m_pStringsManager->TextToSymbols(page.data());
    for (char16_t& unit : page) {
      if (unit == u'\n') unit = u' ';
    }
    return page;
  }

  std::unique_ptr<test::TestMenusManager> menus;
  std::string listText;
};

TEST_F(MoreGamesWorld, TheSampleShowsTwoGamesAndNeverItself) {
  CMoreGames* screen = Open();
  // The hidden entry still counts as an item; being disabled only keeps it off the page.
  ASSERT_EQ(screen->GetItemCount(), 3u);
  EXPECT_EQ(screen->GetPageCount(), 1u);
  EXPECT_EQ(screen->GetGamesItem(0)->base.enabled, 1);
  EXPECT_EQ(screen->GetGamesItem(1)->base.enabled, 1);
  EXPECT_EQ(screen->GetGamesItem(2)->base.enabled, 0);
  EXPECT_EQ(std::u16string(screen->GetGamesItem(0)->webAddress), u"https://example.org/sample-two");
  EXPECT_EQ(std::u16string(screen->GetGamesItem(1)->webAddress), u"");
  // The page holds the two shown entries and not the hidden one.
  EXPECT_NE(screen->GetRoot()->FindById(0), nullptr);
  EXPECT_NE(screen->GetRoot()->FindById(1), nullptr);
  EXPECT_EQ(screen->GetRoot()->FindById(2), nullptr);
}

TEST_F(MoreGamesWorld, OnlyWholeWebAddressesAreKept) {
  // 20 characters of prefix and 240 of filler make 260. The case cut to 259 is kept in full, while
  // 260 is dropped altogether and not shortened, since a shortened address would lead to another
  // page.
  const std::string longAddress = "https://example.org/" + std::string(240, 'a');
  struct Case {
    std::string address;
    std::u16string kept;
  };
  const Case cases[] = {
      {"HTTPS://Example.org/x", u"HTTPS://Example.org/x"},
      {"http://example.org/", u"http://example.org/"},
      {"file:///etc/passwd", u""},
      {"-x", u""},
      {"javascript:alert(1)", u""},
      {"https://example.org/a b", u""},
      {longAddress.substr(0, 259), test::ToUtf16(longAddress.substr(0, 259))},
      {longAddress, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // The list numbers its entries from 1 and the screen from 0, so MORE_GAMES_1 is item 0.
    SetList("MORE_GAMES_1_ENABLE=1\nMORE_GAMES_1_URL=" + c.address + "\n");
    CMoreGames* screen = Open();
    EXPECT_EQ(std::u16string(screen->GetGamesItem(0)->webAddress), c.kept);
  }
}

TEST_F(MoreGamesWorld, AThumbnailOpensItsDescriptionPageByPageAndTheLastPageReturnsToTheGrid) {
  struct Case {
    uint32_t item;
    std::vector<std::u16string> pages;
  };
  const Case cases[] = {
      {0, {u"Sample Two: the lighthouse keeper's island, with three scenes to search."}},
      {1,
       {u"Sample Three: the reef. Dive among the corals and find what the tide left behind. Every scene hides "
        u"thirty objects.",
        u"The second page: the reef's mini-games, a shooting gallery and a mosaic, wait for you in the lagoon."}},
  };
  // One screen serves both cases: the second thumbnail can be clicked only because the last page
  // of the first description went back to the grid.
  CMoreGames* screen = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    ASSERT_NO_FATAL_FAILURE(ClickItem(screen, c.item));
    EXPECT_EQ(screen->GetDetailItem(), static_cast<int32_t>(c.item));
    for (const std::u16string& page : c.pages) {
      EXPECT_EQ(screen->GetDetailItem(), static_cast<int32_t>(c.item));
      EXPECT_EQ(ShownPage(screen), page);
      // Space turns the page, and on the last one closes the description. Item 1 has two pages, so
      // it takes two presses to bring the detail item to -1.
      ASSERT_NO_FATAL_FAILURE(Key(platform::VK_SPACE));
    }
    EXPECT_EQ(screen->GetDetailItem(), -1);
  }
}

TEST_F(MoreGamesWorld, TheGridsButtonAndADescribedGamesButtonAskToLeaveForTheirPage) {
  CMenus* buttons = world->m_pMenuDialog;
  ASSERT_NE(buttons, nullptr);
  auto click = [&](int32_t id) {
    ASSERT_EQ(world->Frame(), RESULT_OK);  // the buttons placed
    C3DContainer* button = buttons->m_pInGameButtons->FindById(static_cast<uint32_t>(id));
    ASSERT_NE(button, nullptr);
    C3DVector3 at;
    button->GetPosition(&at);
    const auto lParam = static_cast<platform::LPARAM>(static_cast<int32_t>(at.x) | (static_cast<int32_t>(at.y) << 16));
    Send(platform::WM_MOUSEMOVE, 0, lParam);
    Send(platform::WM_LBUTTONDOWN, 1, lParam);
    Send(platform::WM_LBUTTONUP, 0, lParam);
    ASSERT_EQ(world->Frame(), RESULT_OK);
  };
  StringCopy(Game().WebSiteUrl, kGameUrlUnits, u"https://maker.example/");
  // The pass with links off has to come first: it expects an empty pending address, and the pass
  // with links on leaves one behind.
  for (const uint8_t links : {0, 1}) {
    SCOPED_TRACE(links);
    Game().WebLinksEnabled = links;
    Open();
    ASSERT_NO_FATAL_FAILURE(click(kButtonWebScores));
    EXPECT_EQ(std::u16string(Game().PendingUrl), links != 0 ? u"https://maker.example/" : u"");
  }
  EXPECT_EQ(buttons->m_dialogKind, kDialogLeave);
  // A described game with a page offers the platform button, which asks for that page.
  CMoreGames* screen = Open();
  ASSERT_NO_FATAL_FAILURE(ClickItem(screen, 0));
  const std::u16string page = screen->GetGamesItem(0)->webAddress;
  // The pending address still holds the maker's page from the loop, so the final check shows that
  // it was replaced. An empty page would make that check say nothing about the game's own link.
  ASSERT_FALSE(page.empty());
  ASSERT_NO_FATAL_FAILURE(click(kButtonPlatform));
  EXPECT_EQ(std::u16string(Game().PendingUrl), page);
}

TEST_F(MoreGamesWorld, ALanguageChangeInDeveloperModeRewritesTheOpenDescription) {
  CMoreGames* screen = Open();
  ASSERT_NO_FATAL_FAILURE(ClickItem(screen, 0));
  Game().DeveloperMode = 1;
  ASSERT_EQ(world->SetLanguage(1), RESULT_OK);
  // No frame runs between the language change and these checks, so the change itself must rewrite
  // the text while keeping the same item open.
  EXPECT_EQ(screen->GetDetailItem(), 0);
  EXPECT_EQ(ShownPage(screen), u"Sample Two : l'île du gardien de phare, trois scènes à fouiller.");
}

TEST_F(MoreGamesWorld, TheLoadingStatesOpenTheirScreenOrGoBackToTheMenu) {
  struct Case {
    int32_t loading, next;
    bool opened;
  };
  const Case cases[] = {{kStateMoreGamesLoading, kStateMoreGames, true}, {kStateReplayLoading, kStateReplay, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loading);
    world->m_ScreenState = c.loading;
    // With the screenshot's alpha at 0, the single frame below must be enough to go from the
    // loading state to the screen.
    world->m_pScreenshot->m_alpha = 0.0f;
    ASSERT_EQ(world->Frame(), RESULT_OK);
    EXPECT_EQ(world->m_ScreenState, c.next);
    EXPECT_EQ(c.loading == kStateMoreGamesLoading ? world->m_pMoreGames != nullptr : world->m_pMoreBonus != nullptr,
              c.opened);
  }
}

TEST_F(MoreGamesWorld, EveryFailedAllocationOfAnOpeningLeavesNoScreen) {
  // A value of 0 fails nothing and restarts the count, so this first opening measures how many
  // allocations there are to fail in turn.
  MemoryFailNthAllocation(0);
  ASSERT_EQ(world->OpenMoreGames(0), RESULT_OK);
  const uint64_t allocations = MemoryAllocationsSinceSwitch();
  ASSERT_GE(allocations, 10u);  // the screen, its items, strings, description, mesh and containers
  world->CloseMoreGames();
  for (uint64_t n = 1; n <= allocations; ++n) {
    MemoryFailNthAllocation(n);
    const TResult opened = world->OpenMoreGames(0);
    // Failing is switched off before the checks and the close, so that only the opening is put
    // under test.
    MemoryFailNthAllocation(0);
    // The screen must exist exactly when the opening succeeded: neither a half-built screen after
    // a failure nor a success without one.
    EXPECT_EQ(world->m_pMoreGames != nullptr, Succeeded(opened)) << "allocation " << n;
    world->CloseMoreGames();
  }
}

TEST_F(MoreGamesWorld, WithNoGameShownThePagingKeysStayOnPageZero) {
  SetList("MORE_GAMES_3_ENABLE=1\n");  // the game itself only
  CMoreGames* screen = Open();
  EXPECT_EQ(screen->GetPageCount(), 0u);
  // With a page count of 0 there is no last page to stop at, and page numbers are unsigned, so a
  // step back from 0 would wrap to a huge number. Both directions must therefore leave the page at
  // 0 and the screen open.
  for (const uint32_t key : {platform::VK_SPACE, platform::VK_BACK, platform::VK_SPACE}) {
    ASSERT_NO_FATAL_FAILURE(Key(key));
    EXPECT_EQ(screen->GetCurrentPage(), 0u);
    EXPECT_EQ(world->m_ScreenState, kStateMoreGames);
  }
}

}  // namespace
}  // namespace pelago_test
