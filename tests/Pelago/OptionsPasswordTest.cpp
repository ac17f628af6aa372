// The scoreboard password: kept by the store, never in the options file or the log; an older
// file's password used once and moved to the store.
#include <gtest/gtest.h>

#include <filesystem>

#include "Pelago/PelagoWorld.h"
#include "SampleWorld.h"
#include "SavedOptions.h"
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
    ResetSaveFolder("Sample");
    passwordStore = &store;
  }

  // prefetch.params with the scoreboard on or off.
  void Scoreboard(bool enabled) {
    test::WriteFileBytes(data.DataFolder() + "prefetch.params", std::string("\2\0", 2) + (enabled ? "\1" : "\0") +
                                                                    std::string("\1\0\1", 3));
  }
  // A new run's read of the options, with the same data and store.
  std::string PasswordOfNextRun() {
    CPelagoWorld* next = CreateWorld();
    next->m_pPasswordStore = &store;
    const std::u16string folder = ToUtf16(data.DataFolder());
    next->LoadOptions(u"Sample", folder.c_str(), 0, 0);
    const std::string password = ToUtf8(next->GameData()->AccountPassword);
    delete next;
    return password;
  }

  FakePasswordStore store;
  OptionsBytes file;
};

// No form of the secret's bytes in the text.
void ExpectNoSecretIn(const std::string& bytes, const std::string& what) {
  EXPECT_EQ(bytes.find(Utf16Bytes(kSecret, false)), std::string::npos) << what;
  EXPECT_EQ(bytes.find(Utf16Bytes(kSecret, true)), std::string::npos) << what;
  EXPECT_EQ(bytes.find(ToUtf8(kSecret)), std::string::npos) << what;
}

TEST_F(OptionsPassword, AnOlderFilesPasswordIsUsedThenMovedToTheStore) {
  Scoreboard(true);
  file.SetText(kAtPassword, 12, kSecret, true);
  file.Write("Sample");
  ASSERT_EQ(StartWorld(), RESULT_OK);
  EXPECT_EQ(Game().AccountPassword, kSecret);
  EXPECT_EQ(store.reads, 0);  // the file's own password needs no store
  test::TempFolder logFolder;
  const std::u16string log = ToUtf16(logFolder.File("game.log"));
  std::char_traits<char16_t>::copy(Data().logPath, log.c_str(), log.size() + 1);
  LogPrint(Data().logPath, 1, u"# the log exists\n");
  ASSERT_TRUE(EndWorld());

  EXPECT_EQ(store.value, kSecret);
  EXPECT_EQ(store.writes, 1);
  const std::string saved = test::ReadFileBytes(SavedFilePath("Sample"));
  EXPECT_EQ(saved.substr(kAtPassword, 24), std::string(24, '\0'));
  ExpectNoSecretIn(saved, "options.sav");
  ExpectNoSecretIn(test::ReadFileBytes(logFolder.File("game.log")), "log");
  EXPECT_EQ(PasswordOfNextRun(), ToUtf8(kSecret));
}

TEST_F(OptionsPassword, WithoutAStoreAnOlderFilesPasswordLastsOneRun) {
  Scoreboard(true);
  store.available = false;
  file.SetText(kAtPassword, 12, kSecret, true);
  file.Write("Sample");
  ASSERT_EQ(StartWorld(), RESULT_OK);
  EXPECT_EQ(Game().AccountPassword, kSecret);
  ASSERT_TRUE(EndWorld());
  ExpectNoSecretIn(test::ReadFileBytes(SavedFilePath("Sample")), "options.sav");
  EXPECT_EQ(PasswordOfNextRun(), "");
}

// Asked only when the scoreboard can use it; a value the password dialog could not have made
// is ignored.
TEST_F(OptionsPassword, TheStoreIsAskedOnlyWithTheScoreboardAndALogin) {
  struct Case {
    bool scoreboard;
    std::u16string login, stored;
    int reads;
    std::string password;
  };
  const Case cases[] = {
      {true, u"abc", u"pw 12", 1, "pw 12"},   {false, u"abc", u"pw", 0, ""},  {true, u"", u"pw", 0, ""},
      {true, u"abc", u"", 1, ""},             {true, u"abc", u"a;b", 1, ""},  {true, u"abc", u"\u00e9t\u00e9", 1, ""},
      {true, u"abc", u"line\nfeed", 1, ""},   {true, u"abc", u"abcdefghijkl", 1, "abcdefghijkl"},
  };
  for (const Case& c : cases) {
    Scoreboard(c.scoreboard);
    file.SetText(kAtLogin, 12, c.login, true);
    file.Write("Sample");
    store = FakePasswordStore();
    store.value = c.stored;
    EXPECT_EQ(PasswordOfNextRun(), c.password) << ToUtf8(c.stored);
    EXPECT_EQ(store.reads, c.reads) << ToUtf8(c.stored);
  }
}

TEST_F(OptionsPassword, ARunThatDidNotReadThePasswordLeavesTheStoreAlone) {
  Scoreboard(false);
  file.Write("Sample");
  store.value = kSecret;
  ASSERT_EQ(StartWorld(), RESULT_OK);
  EXPECT_EQ(world->SaveOptions(), RESULT_OK);
  ASSERT_TRUE(EndWorld());
  EXPECT_EQ(store.reads + store.writes + store.removes, 0);
  EXPECT_EQ(store.value, kSecret);
}

TEST_F(OptionsPassword, AChangedPasswordIsStoredAndAnEmptiedOneRemoved) {
  Scoreboard(true);
  file.Write("Sample");
  store.value = u"old";
  ASSERT_EQ(StartWorld(), RESULT_OK);
  EXPECT_EQ(ToUtf8(Game().AccountPassword), "old");
  EXPECT_EQ(world->SaveOptions(), RESULT_OK);
  EXPECT_EQ(store.writes + store.removes, 0);
  std::char_traits<char16_t>::copy(Game().AccountPassword, kSecret.c_str(), kSecret.size() + 1);
  EXPECT_EQ(world->SaveOptions(), RESULT_OK);
  EXPECT_EQ(store.value, kSecret);
  ExpectNoSecretIn(test::ReadFileBytes(SavedFilePath("Sample")), "options.sav");
  Game().AccountPassword[0] = 0;
  EXPECT_EQ(world->SaveOptions(), RESULT_OK);
  EXPECT_FALSE(store.value.has_value());
  ASSERT_TRUE(EndWorld());
  EXPECT_EQ(store.writes, 1);
  EXPECT_EQ(store.removes, 1);
}

}  // namespace
}  // namespace pelago_test
