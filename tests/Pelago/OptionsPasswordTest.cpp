// The scoreboard password: kept by the store in characters, never in the options file or the log;
// an older file's password used once and moved to the store. With a charset font the menus keep
// their texts as symbols, so the password in memory is in that form (the sample's table leaves
// ASCII as it is).
#include <gtest/gtest.h>

#include "Pelago/PelagoWorld.h"
#include "SampleWorld.h"
#include "SavedOptions.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsLog.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace pelago_test {
namespace {

using test::ToUtf16;
using test::ToUtf8;

const std::u16string kSecret = u"Zq7 Secret";

class OptionsPassword : public SampleWorldFixture {
 protected:
  void SetUp() override {
    SampleWorldFixture::SetUp();
    passwordStore = &store;
  }

  // prefetch.params with the scoreboard on or off (and the charset font).
  void Scoreboard(bool enabled) {
    test::WriteFileBytes(data.DataFolder() + "prefetch.params",
                         std::string("\2\0", 2) + (enabled ? "\1" : "\0") + std::string("\1\0\1", 3));
  }
  // A run's start; false when it failed.
  bool Start() {
    if (world != nullptr) EndWorld();
    return StartWorld() == RESULT_OK && world->m_fontKind == kFontKindCharset;
  }
  // The world's password in characters.
  std::u16string Password() {
    std::u16string text = Game().AccountPassword;
    world->m_pStringsManager->SymbolsToText(text.data());
    return text;
  }
  // The text as the menus keep it.
  std::u16string MenuForm(std::u16string text) {
    world->m_pStringsManager->TextToSymbols(text.data());
    return text;
  }
  // An older options file holding the secret in the menus' form.
  void WriteLegacyFile() {
    ASSERT_TRUE(Start());
    file.SetText(kAtPassword, 12, MenuForm(kSecret), true);
    EndWorld();
    file.Write("Sample");
  }
  void ExpectNoSecretIn(const std::string& bytes, const std::string& what) {
    for (const std::u16string& form : {kSecret, MenuForm(kSecret)}) {
      EXPECT_EQ(bytes.find(Utf16Bytes(form, false)), std::string::npos) << what;
      EXPECT_EQ(bytes.find(Utf16Bytes(form, true)), std::string::npos) << what;
    }
    EXPECT_EQ(bytes.find(ToUtf8(kSecret)), std::string::npos) << what;
  }

  FakePasswordStore store;
  OptionsBytes file;
};

TEST_F(OptionsPassword, AnOlderFilesPasswordIsUsedThenMovedToTheStore) {
  Scoreboard(true);
  WriteLegacyFile();
  store = FakePasswordStore();
  ASSERT_TRUE(Start());
  EXPECT_EQ(Password(), kSecret);
  EXPECT_EQ(store.reads, 0);  // the file's own password needs no store
  test::TempFolder logFolder;
  const std::u16string log = ToUtf16(logFolder.File("game.log"));
  std::char_traits<char16_t>::copy(Data().logPath, log.c_str(), log.size() + 1);
  LogPrint(Data().logPath, 1, u"# the log exists\n");
  EXPECT_EQ(world->SaveOptions(), RESULT_OK);

  EXPECT_EQ(store.value, kSecret);
  EXPECT_EQ(store.writes, 1);
  const std::string saved = test::ReadFileBytes(SavedFilePath("Sample"));
  EXPECT_EQ(saved.substr(kAtPassword, 24), std::string(24, '\0'));
  ExpectNoSecretIn(saved, "options.sav");
  ExpectNoSecretIn(test::ReadFileBytes(logFolder.File("game.log")), "log");
  ASSERT_TRUE(Start());
  EXPECT_EQ(Password(), kSecret);
  EXPECT_EQ(store.writes, 1);
}

TEST_F(OptionsPassword, WithoutAStoreAnOlderFilesPasswordLastsOneRun) {
  Scoreboard(true);
  WriteLegacyFile();
  store = FakePasswordStore();
  store.available = false;
  ASSERT_TRUE(Start());
  EXPECT_EQ(Password(), kSecret);
  ASSERT_TRUE(Start());
  ExpectNoSecretIn(test::ReadFileBytes(SavedFilePath("Sample")), "options.sav");
  EXPECT_EQ(Password(), u"");
}

// Asked only when the scoreboard can use it; a value the password dialog could not have made
// is ignored.
TEST_F(OptionsPassword, TheStoreIsAskedOnlyWithTheScoreboardAndALogin) {
  struct Case {
    bool scoreboard;
    std::u16string login, stored;
    int reads;
    std::u16string password;
  };
  const Case cases[] = {
      {true, u"abc", u"pw 12", 1, u"pw 12"},        {false, u"abc", u"pw", 0, u""},
      {true, u"", u"pw", 0, u""},                   {true, u"abc", u"", 1, u""},
      {true, u"abc", u"a;b", 1, u""},               {true, u"abc", u"\u00e9t\u00e9", 1, u""},
      {true, u"abc", u"line\nfeed", 1, u""},        {true, u"abc", u"abcdefghijkl", 1, u"abcdefghijkl"},
  };
  for (const Case& c : cases) {
    Scoreboard(c.scoreboard);
    file.SetText(kAtLogin, 12, c.login, true);
    file.Write("Sample");
    store = FakePasswordStore();
    store.value = c.stored;
    ASSERT_TRUE(Start());
    EXPECT_EQ(ToUtf8(Password()), ToUtf8(c.password)) << ToUtf8(c.stored);
    EXPECT_EQ(store.reads, c.reads) << ToUtf8(c.stored);
    EndWorld();
    // Nothing the player changed: the store keeps what it had, accepted or not.
    EXPECT_EQ(store.writes + store.removes, 0) << ToUtf8(c.stored);
  }
}

TEST_F(OptionsPassword, ARunThatDidNotReadThePasswordLeavesTheStoreAlone) {
  Scoreboard(false);
  file.Write("Sample");
  store.value = kSecret;
  ASSERT_TRUE(Start());
  EXPECT_EQ(world->SaveOptions(), RESULT_OK);
  EndWorld();
  EXPECT_EQ(store.reads + store.writes + store.removes, 0);
  EXPECT_EQ(store.value, kSecret);
}

TEST_F(OptionsPassword, AChangedPasswordIsStoredAndAnEmptiedOneRemoved) {
  Scoreboard(true);
  file.Write("Sample");
  store.value = u"old";
  ASSERT_TRUE(Start());
  EXPECT_EQ(Password(), u"old");
  EXPECT_EQ(world->SaveOptions(), RESULT_OK);
  EXPECT_EQ(store.writes + store.removes, 0);
  const std::u16string changed = MenuForm(kSecret);
  std::char_traits<char16_t>::copy(Game().AccountPassword, changed.c_str(), changed.size() + 1);
  EXPECT_EQ(world->SaveOptions(), RESULT_OK);
  EXPECT_EQ(store.value, kSecret);
  ExpectNoSecretIn(test::ReadFileBytes(SavedFilePath("Sample")), "options.sav");
  Game().AccountPassword[0] = 0;
  EXPECT_EQ(world->SaveOptions(), RESULT_OK);
  EXPECT_FALSE(store.value.has_value());
  EndWorld();
  EXPECT_EQ(store.writes, 1);
  EXPECT_EQ(store.removes, 1);
}

}  // namespace
}  // namespace pelago_test
