// The menu dialog over the started sample world on the recording renderer: the rows and
// navigation buttons each dialog builds from the game's state, the button atlas and the in-game
// buttons of the main menu.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Pelago/Menus.h"
#include "SampleWorld.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DObject.h"

namespace pelago_test {
namespace {

// Starts the sample world, sets flags in the game's data by hand, lays out a dialog by its number
// and compares the rows the menu builds with a complete expected list. Row is a comparable copy of
// the four fields checked in a menu item, and Rows fills it after a fresh Layout, so a changed
// flag shows in the next call. NavButtons reads the panel which the last Layout left behind. The
// later tests go past the rows and check the atlas vertices and the places of the in-game buttons.
// Start has to come first in a test, because it fills the menus pointer the helpers use.
struct Row {
  int32_t id;
  int32_t containerId;
  int32_t state;
  uint32_t flags;
  // Compares all four fields, so comparing two vectors of rows checks their number, order and
  // content at once.
  bool operator==(const Row&) const = default;
};

// GoogleTest prints a failing row through this, finding it because it stands in Row's own
// namespace. The hex setting stays on a stream, so std::dec must follow the flags, or the ids of
// the next row would come out in hex.
std::ostream& operator<<(std::ostream& out, const Row& row) {
  return out << "{" << row.id << ", " << row.containerId << ", " << row.state << ", 0x" << std::hex << row.flags
             << std::dec << "}";
}

// The parameters are not in field order: the container comes last because few rows have one other
// than -1. R(2, 2) is id 2 in state 2, and R(11, 0, 0x110000, 48) is id 11 in container 48.
Row R(int32_t id, int32_t state = 0, uint32_t flags = 0, int32_t containerId = -1) {
  return {id, containerId, state, flags};
}

class MenusDialogs : public SampleWorldFixture {
 protected:
  // The network choice is stored before StartWorld runs. A failed ASSERT here leaves this helper
  // but not the test that called it.
  void Start(bool network = false) {
    withNetwork = network;
    ASSERT_EQ(StartWorld(), RESULT_OK);
    menus = world->m_pMenuDialog;
    ASSERT_NE(menus, nullptr);
  }
  std::vector<Row> Rows(int32_t dialog) {
    menus->Layout(dialog);
    uint32_t count = 0;
    const MenuItem* items = menus->BuildItems(&count);
    std::vector<Row> rows;
    // A null item array gives an empty list, whatever the count says.
    for (uint32_t i = 0; items != nullptr && i < count; ++i) {
      rows.push_back({items[i].id, items[i].containerId, items[i].state, items[i].flags});
    }
    return rows;
  }
  // The navigation buttons the current dialog's panel holds.
  std::vector<int32_t> NavButtons() {
    std::vector<int32_t> shown;
    // The ids are tried in rising order, so the expected lists must be written in rising order
    // too.
    for (int32_t id : {995, 996, 997, 998, 999}) {
      if (menus->m_pPanel != nullptr && menus->m_pPanel->FindById(static_cast<uint32_t>(id)) != nullptr) {
        shown.push_back(id);
      }
    }
    return shown;
  }
  // All cases of a test share one world, so without this a flag set by one case would still be on
  // in the next. PlayMode is not reset here; the pause cases set it themselves.
  void ClearMenuConditions() {
    CGameData& game = Game();
    game.WebScoringEnabled = game.AccountRegistered = game.HasMiniGames = game.MoreGamesEnabled = 0;
    game.DeveloperMode = game.WebLinksEnabled = 0;
    for (ProfileRecord& record : game.ProfileRecords) record.started = record.completed = record.stamped = 0;
  }

  CMenus* menus = nullptr;
};

struct DialogCase {
  const char* name;
  std::function<void(CGameData&)> set;
  int32_t dialog;
  std::vector<Row> rows;
};

TEST_F(MenusDialogs, EachDialogBuildsItsRowsFromTheGamesState) {
  Start();
  const std::vector<DialogCase> cases = {
      {"main menu, nothing more", [](CGameData&) {}, 0, {R(0), R(8), R(10)}},
      {"main menu, more-games list", [](CGameData& g) { g.MoreGamesEnabled = 1; }, 0, {R(0), R(9), R(8), R(10)}},
      {"main menu, mini-games never finished", [](CGameData& g) { g.HasMiniGames = 1; }, 0,
       {R(0), R(2, 2), R(8), R(10)}},
      {"main menu, mini-games and a stamp",
       [](CGameData& g) {
         // One stamp in one slot is enough to bring row 2 from state 2 to state 0.
         g.HasMiniGames = 1;
         g.ProfileRecords[1].stamped = 1;
       },
       0, {R(0), R(2), R(8), R(10)}},
      {"main menu, mini-games in developer mode",
       [](CGameData& g) {
         // Developer mode brings row 2 to state 0 without a stamp.
         g.HasMiniGames = 1;
         g.DeveloperMode = 1;
       },
       0, {R(0), R(2), R(8), R(10)}},
      {"main menu, mini-games and the more-games list",
       [](CGameData& g) {
         // With both flags on, row 2 is listed and row 9 is left out.
         g.HasMiniGames = 1;
         g.MoreGamesEnabled = 1;
       },
       0, {R(0), R(2), R(8), R(10)}},
      {"main menu, scoreboard without a network module", [](CGameData& g) { g.WebScoringEnabled = 1; }, 0,
       {R(0), R(8), R(10)}},
      {"profiles: empty, in use, finished",
       [](CGameData& g) {
         // Slot 0 stays empty and gives row 11; slots 1 and 2 both give row 12. The container is
         // 48 plus the slot. A finished slot differs from one in use by the extra bit 0x40000:
         // 0xBF0000 against 0xBB0000.
         g.ProfileRecords[1].started = 1;
         g.ProfileRecords[2].completed = 1;
       },
       6, {R(11, 0, 0x110000, 48), R(12, 0, 0x110000 | 0x220000 | 0x880000, 49),
           R(12, 0, 0x110000 | 0x220000 | 0x880000 | 0x40000, 50)}},
      {"account, nothing to send", [](CGameData&) {}, 17, {R(21), R(23, 2)}},
      {"account registered with web links",
       [](CGameData& g) {
         // Registration with links adds row 22 and the flags on row 21, while row 23 keeps state 2
         // although slot 0 is finished.
         g.AccountRegistered = 1;
         g.WebLinksEnabled = 1;
         g.ProfileRecords[0].completed = 1;
       },
       17, {R(21, 0, 0x880000), R(22), R(23, 2)}},
      {"leave the game", [](CGameData&) {}, 3, {R(53), R(65), R(66)}},
      {"pause in story mode", [](CGameData& g) { g.PlayMode = kPlayStory; }, 1, {R(19), R(20), R(8), R(18)}},
      {"pause in replay mode", [](CGameData& g) { g.PlayMode = kPlayReplay; }, 1,
       {R(19), R(20), R(8), R(17), R(18)}},
      {"a level failed to start", [](CGameData&) {}, 37, {R(82)}},
  };
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearMenuConditions();
    c.set(Game());
    EXPECT_EQ(Rows(c.dialog), c.rows);
  }
}

TEST_F(MenusDialogs, TheOptionsListTheOtherDisplayModeTheLanguagesAndTheLegalText) {
  Start();
  // The sample has five languages and the legal text; the test window is not full screen.
  EXPECT_EQ(Rows(4), (std::vector<Row>{R(40), R(41), R(42), R(47), R(43), R(44), R(45)}));
  // Only the flag changes, not a window: the next Layout reads it and offers row 46 in place of
  // 47. Dialog 5, checked last, has the same first four rows without the language and legal ones.
  Data().fullScreen = 1;
  Game().LegalsEnabled = 0;
  EXPECT_EQ(Rows(4), (std::vector<Row>{R(40), R(41), R(42), R(46), R(43), R(44)}));
  EXPECT_EQ(Rows(5), (std::vector<Row>{R(40), R(41), R(42), R(46)}));
}

TEST_F(MenusDialogs, TheHostsReopenEventBuildsTheCurrentDialogAgain) {
  Start();
  menus->Layout(kDialogOptions);
  // The flag goes off after the panel was built, so row 45 stays until something builds the dialog
  // again. Event 10 must leave it there and event 11 must remove it; in the other order the check
  // for event 10 would fail.
  Game().LegalsEnabled = 0;
  for (const int32_t event : {10, 11}) {
    SCOPED_TRACE(event);
    EXPECT_EQ(world->OnSystemEvent(event, 0), RESULT_OK);
    EXPECT_EQ(menus->m_dialogKind, kDialogOptions);
    EXPECT_EQ(menus->m_pPanel->FindById(45) != nullptr, event != 11);
  }
}

TEST_F(MenusDialogs, TheLanguageDialogListsTheAvailableLanguagesAlternatingFromTheFirst) {
  Start();
  CStringsManager* strings = world->m_pStringsManager;
  for (uint8_t& available : strings->m_available) available = 0;
  // French, German and Russian of the twelve; German is current.
  strings->m_available[1] = strings->m_available[3] = strings->m_available[8] = 1;
  strings->m_language = 3;
  // A row's id is the language's index plus 69, so indices 1, 3 and 8 give 70, 72 and 77. The
  // current language has state 0 and the others 1. The flags alternate by place in the list, not
  // by index.
  EXPECT_EQ(Rows(36), (std::vector<Row>{R(70, 1, 0x110000), R(72, 0, 0x220000), R(77, 1, 0x110000)}));
  EXPECT_EQ(NavButtons(), std::vector<int32_t>{999});
}

TEST_F(MenusDialogs, DialogsWithoutRowsShowOnlyTheirNavigationButtons) {
  Start();
  const struct {
    int32_t dialog;
    std::vector<int32_t> nav;
  } cases[] = {{8, {}}, {27, {999}}, {30, {999}}, {31, {}}, {35, {}}, {10, {997, 998}}, {12, {995, 997, 998}},
               {21, {997}}, {0, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog);
    const std::vector<Row> rows = Rows(c.dialog);
    // The other dialogs in the table are checked for their buttons alone; dialog 0, for one, does
    // have rows.
    if (c.dialog == 8 || (c.dialog >= 27 && c.dialog <= 35)) {
      EXPECT_TRUE(rows.empty());
    }
    EXPECT_EQ(NavButtons(), c.nav);
  }
}

TEST_F(MenusDialogs, TheOnlineScoresRowNeedsTheNetworkModuleAndMarksARegisteredAccount) {
  Start(true);
  ClearMenuConditions();
  Game().WebScoringEnabled = 1;
  EXPECT_EQ(Rows(0), (std::vector<Row>{R(0), R(4), R(8), R(10)}));
  // Registration adds no row; it shows in the flags of row 4.
  Game().AccountRegistered = 1;
  EXPECT_EQ(Rows(0), (std::vector<Row>{R(0), R(4, 0, 0x440000), R(8), R(10)}));
}

// A quad's corners and texture cell as the atlas holds them.
struct Quad {
  // Half the width and half the height, since a quad is centred on its origin.
  float hx, hy;
  float left, top, right, bottom;
};

TEST_F(MenusDialogs, TheAtlasQuadsHaveTheirGroupsSizeAndCell) {
  Start();
  C3DObject* atlas = menus->m_pButtonObject;
  ASSERT_NE(atlas, nullptr);
  const float normal = menus->m_outerButtonHitSize;
  const float big = 80.0f * 0.5f;
  const float small = menus->m_innerButtonHitSize;
  const struct {
    uint32_t group;
    Quad quad;
  } cases[] = {
      {0, {normal, normal, 0.0f, 0.0f, 1.0f, 1.0f}},       {4, {normal, normal, 0.5f, 0.5f, 1.0f, 1.0f}},
      {5, {normal, normal, 0.0f, 0.0f, 0.25f, 0.25f}},     {20, {normal, normal, 0.75f, 0.75f, 1.0f, 1.0f}},
      {21, {big, big, 0.0f, 0.0f, 0.25f, 0.25f}},          {37, {small, small, 0.5f, 0.5f, 0.75f, 0.75f}},
      {43, {64.0f, 16.0f, 0.0f, 0.0f, 1.0f, 1.0f}},  // logo_platform.128x32.png
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    // Corners run top left, top right, bottom left, bottom right, with y growing downwards. Group
    // 43 has vertices 172 to 175, from (-64, -16) with texture (0, 0) to (64, 16) with texture (1,
    // 1).
    const float expected[4][4] = {{-c.quad.hx, -c.quad.hy, c.quad.left, c.quad.top},
                                  {c.quad.hx, -c.quad.hy, c.quad.right, c.quad.top},
                                  {-c.quad.hx, c.quad.hy, c.quad.left, c.quad.bottom},
                                  {c.quad.hx, c.quad.hy, c.quad.right, c.quad.bottom}};
    for (uint32_t v = 0; v < 4; ++v) {
      C3DVector3 position;
      C3DVector2 uv;
      uint32_t colour = 0;
      atlas->GetVertex(4 * c.group + v, &position, &colour, &uv, nullptr, nullptr);
      EXPECT_FLOAT_EQ(position.x, expected[v][0]) << v;
      EXPECT_FLOAT_EQ(position.y, expected[v][1]) << v;
      EXPECT_FLOAT_EQ(uv.x, expected[v][2]) << v;
      EXPECT_FLOAT_EQ(uv.y, expected[v][3]) << v;
      EXPECT_EQ(colour, 0xFFFFFFFFu);
    }
  }
}

TEST_F(MenusDialogs, TheMainMenuShowsTheWebSiteAndBadgeButtonsWithoutSocialLinks) {
  Start();
  C3DContainer* buttons = menus->m_pInGameButtons;
  ASSERT_NE(buttons, nullptr);
  // The sample names a web-site picture, so both of its buttons exist; no social link is on.
  ASSERT_NE(buttons->FindById(kButtonWebSite), nullptr);
  ASSERT_NE(buttons->FindById(kButtonWebScores), nullptr);
  EXPECT_EQ(buttons->FindById(kButtonFacebook), nullptr);
  EXPECT_EQ(buttons->FindById(kButtonTwitter), nullptr);
  menus->Layout(kDialogMain);
  // Everything is hidden first, so what is visible afterwards comes from the one ShowMenuButtons
  // call.
  menus->HideInGameButtons();
  menus->ShowMenuButtons(kMainMenuButtons);
  std::vector<int32_t> shown;
  for (int32_t id = 0; id < kInGameButtonCount; ++id) {
    C3DContainer* button = buttons->FindById(static_cast<uint32_t>(id));
    // A button the world did not create has no container and is skipped. The web scores button
    // exists but must not be among the visible ones.
    if (button != nullptr && button->IsVisible() != 0) shown.push_back(id);
  }
  EXPECT_EQ(shown, (std::vector<int32_t>{kButtonWebSite, kButtonBadge}));
  menus->UpdateInGameButtons();
  C3DVector3 at;
  buttons->FindById(kButtonWebSite)->GetPosition(&at);
  EXPECT_FLOAT_EQ(at.x, 0.07f * 1024.0f);
  EXPECT_FLOAT_EQ(at.y, 0.93f * 768.0f);
}

TEST_F(MenusDialogs, TheMiniGamesButtonsStandInTheFittedBackground) {
  Start();
  C3DContainer* buttons = menus->m_pInGameButtons;
  ASSERT_NE(buttons, nullptr);
  float fitted[2];
  world->GetFittedSize(fitted, true, false);
  // The background is centred vertically on the 768 high design area: a fitted height of 600 would
  // leave 84 above it. Heights are fractions of the fitted picture, while x is a fraction of the
  // full 1024.
  const float top = 768.0f / 2.0f - fitted[1] / 2.0f;
  const struct {
    int32_t id;
    float x, y;
  } cases[] = {{0, 0.95f, 0.65f}, {3, 0.95f, 0.77f}, {5, 0.95f, 0.89f}, {6, 0.95f, 0.1f}, {13, 0.95f, 0.46f},
               {14, 0.5f, 0.15f}, {20, 0.5f, 0.15f}};
  menus->HideInGameButtons();
  // Each call adds one button to those already shown, and a single update afterwards places them
  // all.
  for (const auto& c : cases) menus->ShowInGameButtons(&c.id, 1);
  menus->UpdateInGameButtons();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    C3DVector3 at;
    buttons->FindById(static_cast<uint32_t>(c.id))->GetPosition(&at);
    EXPECT_FLOAT_EQ(at.x, c.x * 1024.0f);
    EXPECT_FLOAT_EQ(at.y, top + c.y * fitted[1]);
  }
}

}  // namespace
}  // namespace pelago_test
