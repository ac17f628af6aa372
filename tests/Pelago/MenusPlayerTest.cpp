// The menu dialog as a player uses it in the main menu of the started sample world: presses and
// releases at an item's place and typed keys, as window messages one frame at a time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "FakeOpener.h"
#include "Pelago/DeveloperName.h"
#include "Pelago/Menus.h"
#include "Pelago/WebScoring.h"
#include "SampleWorld.h"
#include "SavedOptions.h"
#include "Screenshot/Screenshot.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DContainerText.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/ModuleRegistry.h"
#include "TarnelUtils/UtilsString.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowClass.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowMessages.h"
#include "platform/http/Http.h"
#include "support/LoopbackHttpServer.h"
#include "support/ProxyFreeEnvironment.h"
#include "support/RecordingScript.h"
#include "support/ScopedVariable.h"
#include "support/TempFolder.h"
#include "support/Text16.h"
#include "support/XvfbDisplay.h"

namespace pelago_test {
namespace {

// Plays the menus from outside: messages go to the world, a frame runs, and the tests check the
// open dialog, the game's data, the recorded sounds, the saved files or the requests a local
// server received. Start brings the world to the main menu and must run before the other helpers,
// which rely on its menus pointer and on a panel laid out since. ClickItem looks up an item's
// place and sends a press and a release with a frame after each. MenusAccount builds on the same
// helpers and adds the network module, so that whole exchanges with the scoring server can be
// followed.
class MenusPlayer : public SampleWorldFixture {
 protected:
  // Goes straight to the main menu by setting the current menu and screen state. The screenshot's
  // alpha is zeroed so that no fade is left to wait for, and one frame runs to settle the menu
  // before any input.
  void Start() {
    ASSERT_EQ(StartWorld(), RESULT_OK);
    menus = world->m_pMenuDialog;
    world->m_pCurrentMenu = world->PrepareIntroMenu();
    world->m_ScreenState = kStateMenu;
    world->m_pScreenshot->m_alpha = 0.0f;
    Frame();
  }
  void Frame() { ASSERT_EQ(world->Frame(), RESULT_OK); }
  // The record goes directly to the world and not through the message queue, so it has been
  // handled when this returns.
  void Send(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
    const platform::WindowMessage record{Data().window, message, wParam, lParam};
    world->OnMessage(&record);
  }
  static platform::LPARAM At(C3DVector3 point) {
    // x goes into the low 16 bits and y into the high 16, both cut to whole numbers: (71.68,
    // 714.24) becomes 71 and 714. Coordinates must not be negative, or the sign bits of x would
    // overwrite y.
    return static_cast<platform::LPARAM>(static_cast<int32_t>(point.x) | (static_cast<int32_t>(point.y) << 16));
  }
  // The design place of a container of the dialog's panel.
  C3DVector3 PlaceOf(uint32_t id) {
    C3DContainer* container = menus->m_pPanel->FindById(id);
    // A missing container is recorded as a failure but does not stop the test; the default vector
    // is returned in its place.
    EXPECT_NE(container, nullptr) << id;
    C3DVector3 at{};
    if (container != nullptr) container->GetPosition(&at);
    return at;
  }
  // The pointer moves to the place first, as a player's does.
  void Press(C3DVector3 at) {
    Send(platform::WM_MOUSEMOVE, 0, At(at));
    // The 1 is the mouse message flag for a held left button. In Release the move still carries it
    // and the button-up message no longer does.
    Send(platform::WM_LBUTTONDOWN, 1, At(at));
    Frame();
  }
  void Release(C3DVector3 at) {
    Send(platform::WM_MOUSEMOVE, 1, At(at));
    Send(platform::WM_LBUTTONUP, 0, At(at));
    Frame();
  }
  void ClickItem(uint32_t id) {
    // The place is read once, before the press, so the release lands on the same point even if the
    // press changed the panel.
    const C3DVector3 at = PlaceOf(id);
    Press(at);
    Release(at);
  }
  void Type(const std::u16string& text) {
    for (char16_t c : text) {
      // A key message carries a key code, which for letters is the capital's, hence the 32 taken
      // from a small letter: q (113) becomes Q (81). Capitals, digits and the space already equal
      // their codes. The character itself follows in its own message.
      Send(platform::WM_KEYDOWN, c >= u'a' && c <= u'z' ? c - 32 : c, 0);
      Send(platform::WM_CHAR, c, 0);
      Frame();
    }
  }
  void Enter() {
    Send(platform::WM_KEYDOWN, platform::VK_RETURN, 0);
    Send(platform::WM_CHAR, 13, 0);
    Frame();
  }
  // The text an item panel shows, in characters.
  std::u16string TextOf(uint32_t id) {
    C3DContainer* panel = menus->m_pPanel->FindById(id);
    // The cast relies on the container with this id inside an item's panel being a text container.
    // A missing panel, child or text gives an empty string.
    auto* text = panel != nullptr ? static_cast<C3DContainerText*>(panel->FindById(kContainerIdMask)) : nullptr;
    if (text == nullptr || text->GetText() == nullptr) return u"";
    // TextToSymbols converts in place, so it works on a copy and the text on screen stays as it
    // is.
    char16_t shown[kMenuTextUnits];
    StringCopy(shown, kMenuTextUnits, text->GetText());
    world->m_pStringsManager->TextToSymbols(shown);
    return shown;
  }
  // The total since recording began, so tests take a count first and compare the difference.
  size_t Sounds() { return test::CountCalls("Sound.Play"); }
  // Whether the queue answers the quit message, every message before it taken.
  static bool QuitPosted() {
    // Reading goes on until the queue is empty even after a quit message is found. A later call
    // therefore answers just for messages posted since this one.
    platform::WindowMessage message;
    bool quit = false;
    while (platform::PeekMessageW(&message)) quit = quit || message.message == platform::WM_QUIT;
    return quit;
  }

  CMenus* menus = nullptr;
};

TEST_F(MenusPlayer, PlayThenANameAndEnterAskForANewGame) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // The developer name is a global that one case empties, so it is copied here and put back at the
  // end of each round.
  char16_t developerName[kDeveloperNameUnits];
  StringCopy(developerName, kDeveloperNameUnits, g_DeveloperName);
  const struct {
    std::u16string typed;
    bool developerSetting;
    std::u16string stored;
    uint8_t developer;
  } cases[] = {
      {u"  Ann  ", true, u"Ann", 0},
      {u"Player 1", true, u"", 0},  // the slot's default name keeps the slot's own
      {u"qtvarmixe", true, u"qtvarmixe", 1},
      {u"qtvarmixe", false, u"qtvarmixe", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(test::ToUtf8(c.typed));
    // The typed name goes to slot 0. Its old name and the developer flags are cleared, or a round
    // could pass on what the one before it left.
    Game().ProfileNames[0][0] = 0;
    Game().DeveloperMode = Game().DeveloperNoScores = Game().DeveloperOverlay = 0;
    // With the setting emptied, the name that switched developer mode on in the case before is
    // stored like an ordinary one.
    if (!c.developerSetting) g_DeveloperName[0] = 0;
    menus->Layout(kDialogMain);
    Frame();
    ClickItem(0);
    ASSERT_EQ(menus->m_dialogKind, kDialogProfileName);
    // Typing needs an open text field, so the round stops here if the dialog did not set one.
    ASSERT_NE(menus->m_pTextEntryTarget, nullptr);
    Type(c.typed);
    Enter();
    EXPECT_EQ(menus->m_ChosenItem, kChosenNewGame);
    // Spaces at both ends are cut from the name, and the slot's default name is stored as an empty
    // one.
    EXPECT_EQ(std::u16string(Game().ProfileNames[0]), c.stored);
    EXPECT_EQ(Game().DeveloperMode, c.developer);
    EXPECT_EQ(Game().DeveloperNoScores, c.developer);
    StringCopy(g_DeveloperName, kDeveloperNameUnits, developerName);
  }
}

TEST_F(MenusPlayer, APressAndAReleaseOnDifferentItemsDoNothing) {
  ASSERT_NO_FATAL_FAILURE(Start());
  menus->Layout(kDialogMain);
  Frame();
  const size_t before = Sounds();
  Press(PlaceOf(0));
  Release(PlaceOf(8));
  EXPECT_EQ(menus->m_dialogKind, kDialogMain);
  EXPECT_EQ(Sounds(), before);
  // The same item pressed and released in one place does open the options, with one sound, which
  // shows that the silence before came from the mismatch and not from a dead item.
  ClickItem(8);
  EXPECT_EQ(menus->m_dialogKind, kDialogOptions);
  EXPECT_EQ(Sounds(), before + 1);
}

// The brightness slider: the music's own playing would count among the sounds.
TEST_F(MenusPlayer, ASliderSoundsOnlyOnceItMovedANotch) {
  ASSERT_NO_FATAL_FAILURE(Start());
  menus->Layout(kDialogMain);
  Frame();
  ClickItem(8);
  ASSERT_EQ(menus->m_dialogKind, kDialogOptions);
  C3DContainer* slider = menus->m_pPanel->FindById(42);
  ASSERT_NE(slider, nullptr);
  ContainerExtents bounds;
  slider->GetBounds(&bounds, kContainerTypeObject);
  // The slider reaches two notch half widths past its items on each side.
  const float left = bounds.left - 2.0f * menus->m_notchHalfWidth;
  // The widened slider is divided into 11 notches, for the values 0.0 to 1.0 in tenths. With
  // bounds from 100 to 300 and a half width of 5, left is 90 and a notch is 220 / 11 = 20 wide.
  const float notch = (bounds.right + 2.0f * menus->m_notchHalfWidth - left) / 11.0f;
  const float y = PlaceOf(42).y;
  // The whole part of the argument is the notch and the fraction the place inside it: 5.4 and 5.7
  // both lie in notch 5, and 6.5 lies in notch 6.
  const auto inNotch = [&](float at) { return C3DVector3{left + at * notch, y, 0.0f}; };
  const size_t before = Sounds();
  Press(inNotch(5.4f));  // the first drag always sounds
  EXPECT_EQ(Sounds(), before + 1);
  // Notch 5 is 0.5, and 127.5 is cut to 127. The expected value repeats this float arithmetic so
  // that both sides round alike.
  EXPECT_EQ(world->m_Brightness, static_cast<uint8_t>(static_cast<int32_t>(0.5f * 255.0f)));
  Send(platform::WM_MOUSEMOVE, 1, At(inNotch(5.7f)));
  Frame();
  // The pointer moved but stayed in notch 5, so there is no new sound.
  EXPECT_EQ(Sounds(), before + 1);
  Send(platform::WM_MOUSEMOVE, 1, At(inNotch(6.5f)));
  Frame();
  EXPECT_EQ(Sounds(), before + 2);
  EXPECT_EQ(world->m_Brightness, static_cast<uint8_t>(static_cast<int32_t>(0.6f * 255.0f)));
  Release(inNotch(6.5f));
  EXPECT_EQ(Sounds(), before + 2);
}

// The options' screen item rebuilds the game's window on the test display in the other mode.
TEST_F(MenusPlayer, TheScreenModeItemReopensTheOptionsWithTheOtherItem) {
  std::string problem;
  ASSERT_TRUE(test::EnsureDisplay(&problem)) << problem;
  // Static, so the video is acquired once for the whole process even when the test is repeated.
  static const bool held = platform::backend::AcquireVideo();
  ASSERT_TRUE(held);
  // The class must be registered before CreateMainWindow, which refers to it by the same name.
  const platform::WNDCLASSW windowClass{0, &ManagedWorldWindowProcedure, nullptr, u"Pelago"};
  ASSERT_NE(platform::RegisterClassW(&windowClass), 0);
  ASSERT_NO_FATAL_FAILURE(Start());
  ManagedWindowRecord record{};
  ASSERT_EQ(world->CreateMainWindow(1024, 768, 0, 0, u"Pelago", u"Pelago", &record, nullptr), RESULT_OK);
  ASSERT_EQ(world->ShowMainWindow(&record), RESULT_OK);
  menus->Layout(kDialogOptions);
  Frame();
  ASSERT_EQ(Data().fullScreen, 0);
  // The order matters: the window starts out not full screen, so item 47 is the one on offer, and
  // clicking it brings up 46 for the second round.
  for (const uint32_t item : {47u, 46u}) {
    SCOPED_TRACE(item);
    ASSERT_NE(menus->m_pPanel->FindById(item), nullptr);
    ClickItem(item);
    EXPECT_EQ(Data().fullScreen, item == 47u ? 1 : 0);
    EXPECT_EQ(menus->m_dialogKind, kDialogOptions);
    EXPECT_EQ(menus->m_pPanel->FindById(item), nullptr);
    EXPECT_NE(menus->m_pPanel->FindById(item == 47u ? 46u : 47u), nullptr);
    // Replacing the window must not look like the player closing it, which a quit message in the
    // queue would show.
    EXPECT_FALSE(QuitPosted());
  }
  // The world keeps the record until it ends.
  world->DestroyMainWindow(&record);
  // The world is ended here and not left to the fixture, because the record is a local variable
  // and must outlive the world that holds it. The class is unregistered last, when the window is
  // gone.
  EndWorld();
  platform::UnregisterClassW(u"Pelago", nullptr);
}

TEST_F(MenusPlayer, FrenchChangesTheDialogsTexts) {
  ASSERT_NO_FATAL_FAILURE(Start());
  menus->Layout(kDialogOptions);
  Frame();
  EXPECT_EQ(TextOf(40), u"Music");
  ClickItem(43);
  ASSERT_EQ(menus->m_dialogKind, kDialogLanguage);
  // Item 70 is language index 1, which the loop below waits for.
  ClickItem(70);
  // The language loads behind the loading screen, then the menu comes back; the fake clock
  // stands still, so each fade is taken as over.
  for (int frame = 0; frame < 10 && (world->m_pStringsManager->m_language != 1 || world->m_ScreenState != kStateMenu);
       ++frame) {
    world->m_pScreenshot->m_alpha = 0.0f;
    Frame();
  }
  // The loop gives up after 10 frames, so this tells a finished load from one that ran out of
  // frames.
  ASSERT_EQ(world->m_pStringsManager->m_language, 1);
  EXPECT_EQ(menus->m_dialogKind, kDialogOptions);
  EXPECT_EQ(TextOf(40), u"Musique");
}

TEST_F(MenusPlayer, DeletingAProfileEmptiesItsFile) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // The slot needs a record and a name in a file that is not empty, or finding it empty after the
  // deletion would prove nothing.
  Game().ProfileRecords[1].started = 1;
  StringCopy(Game().ProfileNames[1], kProfileNameUnits + 1, u"Bea");
  ASSERT_EQ(world->SaveProfileSlot(1), RESULT_OK);
  ASSERT_GT(std::filesystem::file_size(SampleSlotPath(1)), 0u);
  menus->Layout(kDialogProfiles);
  Frame();
  // The delete button's id is 0x80000 plus the id of the row's container: 0x31 is 49, the
  // container of slot 1, and 0x32 further down is 50, that of slot 2.
  ClickItem(0x80031);
  ASSERT_EQ(menus->m_dialogKind, kDialogDeleteProfile);
  ClickItem(65);
  EXPECT_EQ(menus->m_dialogKind, kDialogProfiles);
  // Deleting leaves the file in place with a length of zero; file_size would throw if it were
  // gone.
  EXPECT_EQ(std::filesystem::file_size(SampleSlotPath(1)), 0u);
  EXPECT_EQ(Game().ProfileNames[1][0], 0);
  EXPECT_EQ(Game().ProfileRecords[1].started, 0);
  // A finished story's slot is deleted the same way; "no" keeps it.
  Game().ProfileRecords[2].completed = 1;
  menus->Layout(kDialogProfiles);
  Frame();
  ClickItem(0x80032);
  ASSERT_EQ(menus->m_dialogKind, kDialogDeleteProfile);
  // Item 66 is "no" in this dialog as in the quit question, and 65 is "yes".
  ClickItem(66);
  EXPECT_EQ(menus->m_dialogKind, kDialogProfiles);
  EXPECT_EQ(Game().ProfileRecords[2].completed, 1);
}

TEST_F(MenusPlayer, TheQuitQuestionAnsweredNoStaysAndYesEndsTheProgram) {
  ASSERT_NO_FATAL_FAILURE(Start());
  menus->Layout(kDialogMain);
  Frame();
  ClickItem(10);
  ASSERT_EQ(menus->m_dialogKind, kDialogLeave);
  ClickItem(66);
  EXPECT_EQ(menus->m_dialogKind, kDialogMain);
  // The question has to open a second time after a "no", so the refusal must leave the main menu
  // usable.
  ClickItem(10);
  ClickItem(65);
  EXPECT_TRUE(QuitPosted());
}

TEST_F(MenusPlayer, TheWebSiteButtonAsksBeforeLeavingTheGame) {
  FakeOpener opener;
  // PATH is set before the world starts and stays so until the test ends, so a program started to
  // open the site is found in the fake opener's folder, which records the run.
  test::ScopedVariable path{"PATH", opener.path()};
  ASSERT_NO_FATAL_FAILURE(Start());
  menus->Layout(kDialogMain);
  Frame();
  const C3DVector3 site{0.07f * 1024.0f, 0.93f * 768.0f, 0.0f};
  const size_t before = Sounds();
  Press(site);
  Release(site);
  EXPECT_EQ(Sounds(), before + 1);
  EXPECT_EQ(menus->m_dialogKind, kDialogLeave);
  // The address waits in PendingUrl while the question is open. "No" must empty it, or a later
  // quit would still open the site.
  EXPECT_EQ(std::u16string(Game().PendingUrl), std::u16string(Game().WebSiteUrl));
  ClickItem(66);
  EXPECT_EQ(Game().PendingUrl[0], 0);
  EXPECT_EQ(menus->m_dialogKind, kDialogMain);
  // Declined, then quit: nothing opens.
  ClickItem(10);
  ClickItem(65);
  EXPECT_TRUE(QuitPosted());
  EXPECT_TRUE(opener.Runs(0).empty());
  // The quit question was left open by the "yes" above, so the main menu is laid out again before
  // the second attempt.
  menus->Layout(kDialogMain);
  Frame();
  Press(site);
  Release(site);
  ClickItem(65);
  EXPECT_TRUE(QuitPosted());
  EXPECT_EQ(Game().PendingUrl[0], 0);  // handed on as the game ended
  const std::string site8 = test::ToUtf8(Game().WebSiteUrl);
  // One run is expected, holding the address in UTF-8 followed by a zero byte.
  EXPECT_EQ(opener.Runs(1), std::vector<std::string>{site8 + std::string(1, '\0')});
}

TEST_F(MenusPlayer, ClosingTheAccountResultOffersTheScoresOnlyWhenSomeAreUnsent) {
  ASSERT_NO_FATAL_FAILURE(Start());
  for (const bool unsent : {false, true}) {
    for (const int32_t dialog : {kDialogAccountCreated, kDialogAccountUpdated}) {
      SCOPED_TRACE(dialog);
      ProfileRecord& record = Game().ProfileRecords[1];
      record.completed = 1;
      // A finished story whose scoreSent is 0 counts as unsent. The same record is written again
      // in each round, so the four rounds do not depend on one another.
      record.scoreSent = unsent ? 0 : 1;
      menus->Layout(dialog);
      Frame();
      ClickItem(kMenuButtonClose);
      EXPECT_EQ(menus->m_dialogKind, unsent ? kDialogSendScores : kDialogMain);
    }
  }
}

TEST_F(MenusPlayer, ThePasswordShowsAStarPerUnitAndIsKeptAsTyped) {
  ASSERT_NO_FATAL_FAILURE(Start());
  menus->Layout(kDialogPassword);
  Frame();
  ASSERT_NE(menus->m_pTextEntryTarget, nullptr);
  Type(u"a b");
  char16_t shown[kMenuTextUnits];
  StringCopy(shown, kMenuTextUnits, menus->m_pTextEntryTarget->GetText());
  world->m_pStringsManager->TextToSymbols(shown);
  // Three typed units, the space among them, give three stars, and the underscore after them is
  // the field's own mark, not part of the entry.
  EXPECT_EQ(std::u16string(shown), u"***_");
  Enter();
  // The stars exist just on screen; the stored password has the typed characters, with the space
  // kept.
  EXPECT_EQ(std::u16string(Game().AccountPassword), u"a b");
  EXPECT_EQ(menus->m_dialogKind, kDialogEmail);
}

TEST_F(MenusPlayer, TheCreditsShowThePartnersLogosAndTheVersion) {
  // Set before the world starts, because the version line shows a language number, and 0x409 is
  // the one for US English.
  setenv("LANG", "en_US.UTF-8", 1);
  ASSERT_NO_FATAL_FAILURE(Start());
  // The links are switched on before the logos are loaded, and the clicks further down expect a
  // logo that can be picked.
  Game().WebLinksEnabled = 1;
  ASSERT_EQ(menus->LoadCreditsLogos(), RESULT_OK);
  C3DContainer* logos = menus->m_pCreditsLogos;
  ASSERT_NE(logos, nullptr);
  auto* version = static_cast<C3DContainerText*>(logos->FindById(kContainerIdMask));
  ASSERT_NE(version, nullptr);
  char16_t text[kMenuTextUnits];
  StringCopy(text, kMenuTextUnits, version->GetText());
  world->m_pStringsManager->TextToSymbols(text);
  const std::u16string renderer = Data().modules.selected[MODULE_3D].descriptor->shortName;
  EXPECT_EQ(std::u16string(text), u"v 2,539 [1] (0x409) " + renderer);
  // A press and a release on the graphics logo at (0.15 w, 0.825 h) pick it; on two logos none.
  logos->UpdateMatrix();
  const C3DVector3 graphics{0.15f * 1024.0f, 0.825f * 768.0f, 0.0f};
  const C3DVector3 editor{0.15f * 1024.0f, 0.175f * 768.0f, 0.0f};
  Send(platform::WM_MOUSEMOVE, 0, At(graphics));
  Send(platform::WM_LBUTTONDOWN, 1, At(graphics));
  Send(platform::WM_LBUTTONUP, 0, At(graphics));
  EXPECT_EQ(menus->GetClickedCreditsLogo(), 7);
  // This press starts on the graphics logo at about (153, 633) and is released on another at about
  // (153, 134), so the pick must be none.
  Send(platform::WM_LBUTTONDOWN, 1, At(graphics));
  Send(platform::WM_MOUSEMOVE, 1, At(editor));
  Send(platform::WM_LBUTTONUP, 0, At(editor));
  EXPECT_EQ(menus->GetClickedCreditsLogo(), kNoCreditsLogo);
  menus->ReleaseCreditsLogos();
  EXPECT_EQ(menus->m_pCreditsLogos, nullptr);
}

// After a level that failed to start, only the game that failed starts over: the other slots
// keep their saved games.
TEST_F(MenusPlayer, TheEndSavesTheGameOrAfterAFailedLevelStartsItsSlotOver) {
  for (const bool failed : {false, true}) {
    SCOPED_TRACE(failed);
    // Each round starts a world and ends it again below, so the second does not inherit the first
    // one's game.
    ASSERT_NO_FATAL_FAILURE(Start());
    for (uint8_t slot = 0; slot < kProfileSlots; ++slot) {
      Game().ProfileRecords[slot].started = 1;
      ASSERT_EQ(world->SaveProfileSlot(slot), RESULT_OK);
    }
    // With its file gone, finding the file of slot 1 afterwards proves that the end of the game
    // wrote it.
    std::filesystem::remove(SampleSlotPath(1));
    Game().PlayMode = kPlayStory;
    Game().CurrentProfile = 1;
    // The open failure dialog is the one difference between the two rounds, so it alone decides
    // whether the slot is saved or started over.
    if (failed) menus->Layout(kDialogLevelFailed);
    ASSERT_TRUE(EndWorld());
    for (int slot = 0; slot < static_cast<int>(kProfileSlots); ++slot) {
      ASSERT_TRUE(std::filesystem::exists(SampleSlotPath(slot))) << slot;
      const bool reset = failed && slot == 1;
      // After a failed level the file of slot 1 exists with a length of zero while slots with
      // other numbers keep their content; without a failure every file has content.
      EXPECT_EQ(std::filesystem::file_size(SampleSlotPath(slot)) > 0, !reset) << slot;
    }
  }
}

// The account typed in its four dialogs and sent to the loopback peer.
class MenusAccount : public MenusPlayer {
 protected:
  // The base runs first. The network choice and the parameter file must both be in place before
  // the test calls Start.
  void SetUp() override {
    MenusPlayer::SetUp();
    withNetwork = true;
    ASSERT_TRUE(platform::http::SetTimeouts({1000, 500}));
    // prefetch.params: the scoreboard on, the links on, the charset font.
    test::WriteFileBytes(data.DataFolder() + "prefetch.params", std::string("\2\0\1\1\0\1", 6));
  }
  void TearDown() override {
    // The timeouts belong to the http layer and not to this fixture, so they are put back for the
    // tests that follow.
    platform::http::SetTimeouts(platform::http::kDefaultTimeouts);
    MenusPlayer::TearDown();
  }
  test::ProxyFreeEnvironment proxyFree;
};

TEST_F(MenusAccount, TheAccountTypedInItsDialogsIsSentAfterTheWaitingDialogShows) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NE(world->m_pWebScoring, nullptr);
  test::LoopbackHttpServer server;
  server.Start({test::HttpReply::WithBody(200, "1")});
  // The server's address is known once it has started, so the game's setting is replaced after
  // that and before any request.
  const std::u16string address = test::ToUtf16(server.Url("/s.php"));
  StringCopy(Game().ScoringServerUrl, kGameUrlUnits, address.c_str());
  menus->Layout(kDialogMain);
  Frame();
  ClickItem(4);
  ASSERT_EQ(menus->m_dialogKind, kDialogCreateAccount);
  ClickItem(67);
  ASSERT_EQ(menus->m_dialogKind, kDialogLogin);
  Type(u"Zorblax7");
  Enter();
  ASSERT_EQ(menus->m_dialogKind, kDialogPassword);
  Type(u"qu1x v");
  Enter();
  ASSERT_EQ(menus->m_dialogKind, kDialogEmail);
  Type(u"x+y@z.org");
  Enter();
  // The waiting dialog opens; the request goes in the next frame, after the dialog is drawn.
  EXPECT_EQ(menus->m_dialogKind, kDialogSendingAccount);
  EXPECT_TRUE(server.Requests().empty());
  // This single frame sends the request, takes the reply and moves on to the result dialog.
  Frame();
  // Waits for the server to finish, so the list of requests is complete when it is read.
  server.Join();
  ASSERT_EQ(server.Requests().size(), 1u);
  // The space becomes %20, the plus %2B and the at sign %40. The blank at the end of the searched
  // text closes the request target, so nothing may follow the email.
  EXPECT_NE(server.Requests()[0].find("?action=set_user&login=Zorblax7&password=qu1x%20v&email=x%2By%40z.org "),
            std::string::npos)
      << server.Requests()[0];
  EXPECT_EQ(menus->m_dialogKind, kDialogAccountCreated);
  EXPECT_EQ(menus->m_SendStep, kSendIdle);
  EXPECT_EQ(Game().AccountRegistered, 1);
}

TEST_F(MenusAccount, ARefusedConnectionEndsOnTheFailureDialog) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::u16string address =
      test::ToUtf16("http://127.0.0.1:" + std::to_string(test::UnusedLoopbackPort()) + "/s.php");
  StringCopy(Game().ScoringServerUrl, kGameUrlUnits, address.c_str());
  // The login and password are stored directly, so the email dialog is the only one to fill in.
  // Their sizes are one more than the unit limits, for the closing zero.
  StringCopy(Game().AccountLogin, kAccountLoginUnits + 1, u"Zorblax7");
  StringCopy(Game().AccountPassword, kAccountPasswordUnits + 1, u"qu1x v");
  menus->Layout(kDialogEmail);
  Frame();
  Type(u"x+y@z.org");
  Enter();
  EXPECT_EQ(menus->m_dialogKind, kDialogSendingAccount);
  Frame();
  EXPECT_EQ(menus->m_dialogKind, kDialogConnectionFailed);
  EXPECT_EQ(menus->m_SendStep, kSendIdle);
  // A failed sending must leave the account unregistered.
  EXPECT_EQ(Game().AccountRegistered, 0);
  // Closing it leads back to the main menu, the client idle.
  ClickItem(kMenuButtonClose);
  EXPECT_EQ(menus->m_dialogKind, kDialogMain);
  EXPECT_EQ(world->m_pWebScoring->PendingRequest(), kScoreboardNone);
}

TEST_F(MenusAccount, TheScoresOfEveryFinishedStoryGoOneRequestAfterTheOther) {
  ASSERT_NO_FATAL_FAILURE(Start());
  test::LoopbackHttpServer server;
  // One reply for each of the two finished stories.
  server.Start({test::HttpReply::WithBody(200, "1"), test::HttpReply::WithBody(200, "1")});
  const std::u16string address = test::ToUtf16(server.Url("/s.php"));
  StringCopy(Game().ScoringServerUrl, kGameUrlUnits, address.c_str());
  StringCopy(Game().AccountLogin, kAccountLoginUnits + 1, u"Zorblax7");
  Game().AccountRegistered = 1;
  // Slot 1 is left alone, so the sending has to step over a slot between two finished ones.
  for (const uint8_t slot : {0, 2}) {
    ProfileRecord& record = Game().ProfileRecords[slot];
    record.started = record.completed = record.stamped = 1;
    record.scoreSent = 0;
  }
  menus->Layout(kDialogAccount);
  Frame();
  ClickItem(23);
  ASSERT_EQ(menus->m_dialogKind, kDialogSendScores);
  ClickItem(67);
  EXPECT_EQ(menus->m_dialogKind, kDialogSendingScores);
  // The sending takes a number of frames, and the limit of 10 keeps a stalled one from running for
  // ever.
  for (int frame = 0; frame < 10 && menus->m_dialogKind != kDialogScoresSent; ++frame) Frame();
  server.Join();
  EXPECT_EQ(menus->m_dialogKind, kDialogScoresSent);
  EXPECT_EQ(menus->m_SendStep, kSendIdle);
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(Game().ProfileRecords[0].scoreSent, 1);
  EXPECT_EQ(Game().ProfileRecords[2].scoreSent, 1);
  // Nothing left to send: the account dialog offers no sending.
  menus->Layout(kDialogAccount);
  uint32_t count = 0;
  const MenuItem* rows = menus->BuildItems(&count);
  // The last row is read at count - 1, which for an empty list would wrap round to a huge index.
  ASSERT_GT(count, 0u);
  EXPECT_EQ(rows[count - 1].state, kMenuItemDisabled);
}

}  // namespace
}  // namespace pelago_test
