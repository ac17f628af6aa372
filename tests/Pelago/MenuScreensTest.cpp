// The screens the menu dialog leads to or draws on, as a player opens, scrolls, clicks and closes
// them in the started sample world: the credits, the legal text, the navigation buttons and the
// pause dialog, with presses and releases sent as window messages frame by frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Pelago/Menus.h"
#include "Pelago/NavigationLayout.h"
#include "SampleWorld.h"
#include "SavedOptions.h"
#include "Screenshot/Screenshot.h"
#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsString.h"
#include "platform/window/WindowMessages.h"
#include "support/RecordingScript.h"
#include "support/TempFolder.h"

namespace pelago_test {
namespace {

constexpr float kWidth = 1024.0f;
constexpr float kHeight = 768.0f;

class MenuScreens : public SampleWorldFixture {
 protected:
  // The world in the main menu, then in state with the transition already faded.
  void StartIn(int32_t state, uint16_t width = 1024, uint16_t height = 768) {
    ASSERT_EQ(StartWorld(true, width, height), RESULT_OK);
    Data().focus = 1;
    menus = world->m_pMenuDialog;
    ASSERT_NE(menus, nullptr);
    world->m_pCurrentMenu = world->PrepareIntroMenu();
    world->m_ScreenState = state;
    Frame();
    Frame();
  }
  // One frame with every transition already over, as a player sees it once the fade has gone.
  void Frame() {
    world->m_pScreenshot->m_alpha = 0.0f;
    ASSERT_EQ(world->Frame(), RESULT_OK);
  }
  void Send(uint32_t message, platform::WPARAM wParam, C3DVector3 at) {
    const auto lParam =
        static_cast<platform::LPARAM>(static_cast<int32_t>(at.x) | (static_cast<int32_t>(at.y) << 16));
    const platform::WindowMessage record{Data().window, message, wParam, lParam};
    world->OnMessage(&record);
  }
  void Click(C3DVector3 at) {
    Send(platform::WM_MOUSEMOVE, 0, at);
    Send(platform::WM_LBUTTONDOWN, 1, at);
    Frame();
    Send(platform::WM_LBUTTONUP, 0, at);
    Frame();
  }
  // The navigation's records run from 999 down to 995.
  C3DVector3 NavButton(int32_t id) const {
    const MenuNavButton& button = menus->m_navButtons[kNavClose - id];
    return {button.x, button.y, 0.0f};
  }
  C3DVector3 CloseButton() const { return NavButton(kNavClose); }
  // The design place of an item of the dialog's panel.
  C3DVector3 ItemPlace(uint32_t id) const {
    C3DContainer* container = menus->m_pPanel != nullptr ? menus->m_pPanel->FindById(id) : nullptr;
    EXPECT_NE(container, nullptr) << id;
    C3DVector3 at{};
    if (container != nullptr) container->GetPosition(&at);
    return at;
  }
  size_t Sounds() { return test::CountCalls("Sound.Play"); }

  CMenus* menus = nullptr;
};

TEST_F(MenuScreens, TheCreditsScrollUpShowingTheLogosAndCloseBackToTheMenu) {
  ASSERT_NO_FATAL_FAILURE(StartIn(kStateCreditsLoading));
  ASSERT_EQ(world->m_ScreenState, kStateCredits);
  ASSERT_NE(world->m_pCreditsText, nullptr);
  EXPECT_GT(world->m_TextBlockSize[1], 0.0f);
  EXPECT_NE(menus->m_pCreditsLogos, nullptr);
  // The text comes in from the bottom, even one shorter than half the screen: its first pass
  // does not wrap it around.
  ASSERT_LT(world->m_TextBlockSize[1], 0.5f * kHeight);
  Frame();
  EXPECT_GT(world->m_ScrollPos, 0.5f * kHeight);
  EXPECT_LE(world->m_ScrollPos, kHeight);
  // A click beside every logo and button does nothing.
  Click({0.6f * kWidth, 0.5f * kHeight, 0.0f});
  EXPECT_EQ(world->m_ScreenState, kStateCredits);
  const size_t sounds = Sounds();
  Click(CloseButton());
  EXPECT_EQ(world->m_ScreenState, kStateMenu);
  EXPECT_EQ(world->m_pCreditsText, nullptr);
  EXPECT_EQ(menus->m_pCreditsLogos, nullptr);
  EXPECT_GT(Sounds(), sounds);
}

// On a window half the game's default size the text wraps around with that window's period:
// pushed one and a half periods above, it comes back within one.
TEST_F(MenuScreens, OnASmallWindowTheCreditsWrapAroundWithItsPeriod) {
  ASSERT_NO_FATAL_FAILURE(StartIn(kStateCreditsLoading, 512, 384));
  ASSERT_EQ(Data().virtualHeight, 384);
  const float period = 0.5f * 384.0f + world->m_TextBlockSize[1];
  world->m_ScrollPos = -1.5f * period;
  world->m_ScrollRestart = 0;
  Frame();
  EXPECT_GE(world->m_ScrollPos, -period);
  EXPECT_LE(world->m_ScrollPos, period);
}

TEST_F(MenuScreens, TheCreditsTextWrapsAroundAndNeverStops) {
  ASSERT_NO_FATAL_FAILURE(StartIn(kStateCreditsLoading));
  const float period = 0.5f * kHeight + world->m_TextBlockSize[1];
  // Far past its end the text comes back within one period either side.
  world->m_ScrollPos = -3.5f * period;
  world->m_ScrollRestart = 0;
  Frame();
  EXPECT_GE(world->m_ScrollPos, -period);
  EXPECT_LE(world->m_ScrollPos, period);
  EXPECT_EQ(world->m_ScreenState, kStateCredits);
}

TEST_F(MenuScreens, APartnerLogoAsksToLeaveForItsPageOnlyWithWebLinks) {
  const C3DVector3 graphicsLogo{0.15f * kWidth, 0.825f * kHeight, 0.0f};
  for (const uint8_t links : {1, 0}) {
    SCOPED_TRACE(links);
    ASSERT_NO_FATAL_FAILURE(StartIn(kStateCreditsLoading));
    Game().WebLinksEnabled = links;
    StringCopy(Game().PartnerUrl[1], kGameUrlUnits, u"https://graph.example/");
    // The logos' hit boxes follow the setting as they are made.
    menus->ReleaseCreditsLogos();
    ASSERT_EQ(menus->LoadCreditsLogos(), RESULT_OK);
    Click(graphicsLogo);
    if (links != 0) {
      EXPECT_EQ(std::u16string(Game().PendingUrl), u"https://graph.example/");
      EXPECT_EQ(menus->m_dialogKind, kDialogLeave);
      EXPECT_EQ(world->m_ScreenState, kStateMenu);
    } else {
      EXPECT_EQ(Game().PendingUrl[0], 0);
      EXPECT_EQ(world->m_ScreenState, kStateCredits);
    }
    EndWorld();
  }
}

TEST_F(MenuScreens, TheLegalTextStaysInItsBoundsOpensItsLinkAndClosesBackToTheMenu) {
  ASSERT_NO_FATAL_FAILURE(StartIn(kStateLegalsLoading));
  ASSERT_EQ(world->m_ScreenState, kStateLegals);
  ASSERT_EQ(world->m_LegalLines.GetCount(), 3u);
  const float textHeight = world->m_TextBlockSize[1];
  // The sample's text is shorter than the screen: pushed either way it stays at its top.
  ASSERT_LT(textHeight, 0.75f * kHeight);
  for (const float pushed : {500.0f, -5000.0f}) {
    world->m_ScrollPos = pushed;
    Frame();
    EXPECT_EQ(world->m_ScrollPos, 0.0f);
  }
  world->m_ScrollPos = 0.0f;
  Frame();
  // The third line is the link: a click on it asks to leave for its address.
  Game().WebLinksEnabled = 1;
  float y = 0.0f;
  float linkHeight = 0.0f;
  int index = 0;
  for (uintptr_t entry = world->m_LegalLines.GetHead(); entry != 0; entry = world->m_LegalLines.GetNext(), ++index) {
    const auto* line = reinterpret_cast<const LegalLine*>(entry);
    if (index < 2) y += line->extent[1];
    if (index == 2) linkHeight = line->extent[1];
  }
  Click({0.1f * kWidth + 4.0f, y + 0.5f * linkHeight, 0.0f});
  EXPECT_EQ(std::u16string(Game().PendingUrl), u"https://example.org/licences");
  EXPECT_EQ(menus->m_dialogKind, kDialogLeave);
  EXPECT_EQ(world->m_ScreenState, kStateMenu);
}

TEST_F(MenuScreens, TheCloseButtonEndsTheLegalText) {
  ASSERT_NO_FATAL_FAILURE(StartIn(kStateLegalsLoading));
  ASSERT_EQ(world->m_ScreenState, kStateLegals);
  Click(CloseButton());
  EXPECT_EQ(world->m_ScreenState, kStateMenu);
  EXPECT_EQ(world->m_LegalLines.GetCount(), 0u);
}

TEST_F(MenuScreens, TheNavigationButtonsLeaveTheOverlayAndTheStoryEndWithTheMenuSound) {
  const struct {
    int32_t state;
    int32_t button;
    int32_t next;
  } cases[] = {
      {kStateLevelOverlay, kNavNext, kStateLevel},
      {kStateEndIdle, kNavClose, kStateMenuLoading},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    ASSERT_NO_FATAL_FAILURE(StartIn(c.state));
    // Elsewhere on the screen nothing happens.
    Click({0.5f * kWidth, 0.5f * kHeight, 0.0f});
    EXPECT_EQ(world->m_ScreenState, c.state);
    const size_t sounds = Sounds();
    Click(NavButton(c.button));
    EXPECT_EQ(world->m_ScreenState, c.next);
    EXPECT_GT(Sounds(), sounds);
    EndWorld();
  }
}

TEST_F(MenuScreens, TheStorysCloseButtonOffersTheScoreboardBeforeTheMainMenu) {
  const struct {
    const char* name;
    bool network, scoreboard, noScores, registered, sent;
    int32_t dialog;
  } rows[] = {
      {"no network module", false, true, false, false, false, kDialogMain},
      {"the scoreboard off", true, false, false, false, false, kDialogMain},
      {"no account: one is offered", true, true, false, false, false, kDialogCreateAccount},
      {"an account and an unsent score", true, true, false, true, false, kDialogSendScores},
      {"an account and the score sent", true, true, false, true, true, kDialogMain},
      {"a developer's fabricated record", true, true, true, false, false, kDialogMain},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    withNetwork = row.network;
    // prefetch.params: the scoreboard as the row has it, the links on, the charset font.
    test::WriteFileBytes(data.DataFolder() + "prefetch.params",
                         std::string("\2\0", 2) + char(row.scoreboard ? 1 : 0) + std::string("\1\0\1", 3));
    ASSERT_NO_FATAL_FAILURE(StartIn(kStateEndIdle));
    Game().AccountRegistered = row.registered ? 1 : 0;
    Game().DeveloperNoScores = row.noScores ? 1 : 0;
    Game().CurrentProfile = 1;
    Game().ProfileRecords[1].completed = 1;
    Game().ProfileRecords[1].scoreSent = row.sent ? 1 : 0;
    menus->Layout(kDialogOptions);
    const size_t sounds = Sounds();
    Click(CloseButton());
    EXPECT_EQ(world->m_ScreenState, kStateMenuLoading);
    EXPECT_EQ(menus->m_dialogKind, row.dialog);
    EXPECT_GT(Sounds(), sounds);
    EndWorld();
  }
}

TEST_F(MenuScreens, ThePauseDialogResumesOrSavesTheGameAndReturnsToTheMenu) {
  const struct {
    uint32_t item;
    int32_t state;
    int32_t dialog;
  } cases[] = {
      {19, kStateLevel, kDialogPause},
      {18, kStateMenuLoading, kDialogMain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    ASSERT_NO_FATAL_FAILURE(StartIn(kStateMenu));
    Game().PlayMode = kPlayStory;
    Game().CurrentProfile = 0;
    Game().ProfileRecords[0].started = 1;
    const std::filesystem::path slot = SavedFilePath("Sample", "profile_full_0.sav");
    std::filesystem::remove(slot);
    world->PauseGame();
    Frame();
    Frame();
    ASSERT_EQ(world->m_ScreenState, kStatePause);
    ASSERT_EQ(menus->m_dialogKind, kDialogPause);
    Click(ItemPlace(c.item));
    EXPECT_EQ(world->m_ScreenState, c.state);
    EXPECT_EQ(menus->m_dialogKind, c.dialog);
    EXPECT_EQ(std::filesystem::exists(slot), c.item == 18);
    EndWorld();
  }
}

}  // namespace
}  // namespace pelago_test
