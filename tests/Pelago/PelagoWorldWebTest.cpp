// Links remember their address; the page opens only when the player leaves the game, through a
// fake xdg-open first in PATH.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FakeOpener.h"
#include "SampleWorld.h"
#include "SavedOptions.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowMessages.h"
#include "support/ScopedVariable.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace pelago_test {
namespace {

using test::ToUtf16;
using test::ToUtf8;

// Whether the queue answers the quit message, taking every message before it.
bool QuitPosted() {
  platform::WindowMessage message{};
  // Stops at the quit message or at an empty queue, so it does not wait. Messages taken here are
  // gone, and a second call would not find the same quit message again.
  while (platform::PeekMessageW(&message)) {
    if (message.message == platform::WM_QUIT) return true;
  }
  return false;
}

class WebPages : public SampleWorldFixture {
 protected:
  // Declared before the variable that uses its path: it is built first and destroyed last, so PATH
  // is restored before the fake opener goes away.
  FakeOpener opener;
  test::ScopedVariable path{"PATH", opener.path()};
};

TEST_F(WebPages, OfTwoLinksOnlyTheSecondOpensAsTheGameEnds) {
  ASSERT_EQ(StartWorld(false), RESULT_OK);
  world->OpenUrl(u"https://example.org/first");
  // The link also sends the game to the menu, either at once or through a pending change, and both
  // count.
  EXPECT_EQ(world->m_ScreenState == kStateMenu || world->m_PendingScreenState == kStateMenu, true);
  world->OpenUrl(u"https://example.org/second");
  EXPECT_EQ(ToUtf8(Game().PendingUrl), "https://example.org/second");
  EXPECT_TRUE(opener.Runs(0).empty());  // nothing opens while the game runs
  world->QuitGame();
  EXPECT_TRUE(QuitPosted());
  EXPECT_EQ(Game().PendingUrl[0], 0);
  // The address is 26 characters and the zero that ends the argument makes 27. The explicit length
  // keeps that zero, which a plain C string would lose.
  EXPECT_EQ(opener.Runs(1), std::vector<std::string>{std::string("https://example.org/second\0", 27)});
}

TEST_F(WebPages, AnAddressWithShellCharactersArrivesAsOneArgument) {
  ASSERT_EQ(StartWorld(false), RESULT_OK);
  const std::string address = "https://example.org/a;b $(touch x) 'q' \"d\"";
  world->OpenUrl(ToUtf16(address).c_str());
  world->QuitGame();
  EXPECT_TRUE(QuitPosted());
  // One run holding the entire address and a single closing zero shows that no shell has split or
  // expanded it.
  EXPECT_EQ(opener.Runs(1), std::vector<std::string>{address + std::string(1, '\0')});
}

TEST_F(WebPages, OnlyWebAddressesAreRememberedAndTheEmptyTextForgets) {
  ASSERT_EQ(StartWorld(false), RESULT_OK);
  world->OpenUrl(u"https://example.org/kept");
  // 20 units of prefix and 240 letters make 260, too long to be remembered.
  const std::u16string tooLong = u"https://example.org/" + std::u16string(240, u'a');
  for (const std::u16string& other : {std::u16string(u"file:///etc/passwd"), std::u16string(u"-h"),
                                      std::u16string(u"https://example.org/\nline"), tooLong}) {
    world->OpenUrl(other.c_str());
    // A refused address leaves the one remembered before it in place instead of clearing it.
    EXPECT_EQ(ToUtf8(Game().PendingUrl), "https://example.org/kept") << ToUtf8(other);
  }
  // The scheme is matched without regard to case, and the address is kept as it was written.
  world->OpenUrl(u"HTTP://EXAMPLE.ORG/CASE");
  EXPECT_EQ(ToUtf8(Game().PendingUrl), "HTTP://EXAMPLE.ORG/CASE");
  // The no answer, then the quit button: nothing opens.
  world->OpenUrl(u"");
  EXPECT_EQ(Game().PendingUrl[0], 0);
  world->QuitGame();
  EXPECT_TRUE(QuitPosted());
  EXPECT_TRUE(opener.Runs(0).empty());
}

TEST_F(WebPages, AFailedSaveStillEndsTheGameAndOpensThePage) {
  // A save folder that cannot be made.
  test::WriteFileBytes(TestAppData() + "/Pelago Sample", "in the way");
  ASSERT_EQ(StartWorld(false), RESULT_OK);
  world->OpenUrl(u"https://example.org/page");
  world->QuitGame();
  EXPECT_TRUE(QuitPosted());
  EXPECT_EQ(opener.Runs(1).size(), 1u);
  // Taken away again so that a later test using the same folder can make its save folder.
  std::filesystem::remove(TestAppData() + "/Pelago Sample");
}

// The world is never started here: ShellOpenFile works without loaded data and opens the page at
// once, with no wait for the end of the game.
TEST(PelagoWorldShell, HandsOnNothingButAWebAddress) {
  FakeOpener opener;
  test::ScopedVariable path("PATH", opener.path());
  CPelagoWorld* world = CreateWorld();
  ASSERT_NE(world, nullptr);
  world->ShellOpenFile(u"/etc/passwd");
  world->ShellOpenFile(u"");
  EXPECT_TRUE(opener.Runs(0).empty());
  world->ShellOpenFile(u"https://example.org/ok");
  EXPECT_EQ(opener.Runs(1).size(), 1u);
  delete world;
}

}  // namespace
}  // namespace pelago_test
