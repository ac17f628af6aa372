// The credits and the legal text as a player opens, scrolls, clicks and closes them in the
// started sample world, with presses and releases sent as window messages frame by frame.
#include <gtest/gtest.h>

#include <string>

#include "Pelago/Menus.h"
#include "Pelago/NavigationLayout.h"
#include "SampleWorld.h"
#include "Screenshot/Screenshot.h"
#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsString.h"
#include "platform/window/WindowMessages.h"
#include "support/RecordingScript.h"

namespace pelago_test {
namespace {

constexpr float kWidth = 1024.0f;
constexpr float kHeight = 768.0f;

class CreditsAndLegals : public SampleWorldFixture {
 protected:
  // The world in the main menu, then in state with the transition already faded.
  void StartIn(int32_t state) {
    ASSERT_EQ(StartWorld(), RESULT_OK);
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
  // The close button is the navigation's first record.
  C3DVector3 CloseButton() const {
    const MenuNavButton& close = menus->m_navButtons[0];
    return {close.x, close.y, 0.0f};
  }
  size_t Sounds() { return test::CountCalls("Sound.Play"); }

  CMenus* menus = nullptr;
};

TEST_F(CreditsAndLegals, TheCreditsScrollUpShowingTheLogosAndCloseBackToTheMenu) {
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

TEST_F(CreditsAndLegals, TheCreditsTextWrapsAroundAndNeverStops) {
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

TEST_F(CreditsAndLegals, APartnerLogoAsksToLeaveForItsPageOnlyWithWebLinks) {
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

TEST_F(CreditsAndLegals, TheLegalTextStaysInItsBoundsOpensItsLinkAndClosesBackToTheMenu) {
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

TEST_F(CreditsAndLegals, TheCloseButtonEndsTheLegalText) {
  ASSERT_NO_FATAL_FAILURE(StartIn(kStateLegalsLoading));
  ASSERT_EQ(world->m_ScreenState, kStateLegals);
  Click(CloseButton());
  EXPECT_EQ(world->m_ScreenState, kStateMenu);
  EXPECT_EQ(world->m_LegalLines.GetCount(), 0u);
}

}  // namespace
}  // namespace pelago_test
