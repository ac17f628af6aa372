/*
 * Checks LogPrint, which formats a line and appends it to the file at the given path if its second
 * argument enables it. Each test logs to game.log in a temporary folder of its own and compares
 * the bytes found there, which are UTF-8.
 */
#include "TarnelUtils/UtilsLog.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TempFolder.h"
#include "support/Text16.h"

namespace {

class LogPrintTest : public testing::Test {
 protected:
  std::u16string LogPath() const { return test::ToUtf16(folder_.File("game.log")); }
  std::string LogText() const { return test::ReadFileBytes(folder_.File("game.log")); }

  test::TempFolder folder_;
};

TEST_F(LogPrintTest, AppendsEnabledLinesOnly) {
  const std::u16string path = LogPath();
  LogPrint(path.c_str(), 1, u"# STARTED...\n");
  LogPrint(path.c_str(), 0, u"# hidden %d\n", 1);
  // 256 is 0x100, whose low byte is 0, while 0x101 below has the low byte 1 and is written.
  LogPrint(path.c_str(), 256, u"# hidden too\n");  // only the low byte counts
  LogPrint(path.c_str(), 0x101, u"# CWorld::Load failed! %s\n", u"Missing file: a.png");
  EXPECT_EQ("# STARTED...\n# CWorld::Load failed! Missing file: a.png\n", LogText());
}

TEST_F(LogPrintTest, KeepsEveryUnitAndNeverReformatsTheLine) {
  const std::u16string path = LogPath();
  // The percent signs arrive inside an argument, so both the "%d" and the "%%" must reach the file
  // unchanged.
  LogPrint(path.c_str(), 1, u"# %s\n", u"\u65e5\u672c\u8a9e \u0416 100%d%%");
  EXPECT_EQ(test::ToUtf16(LogText()), u"# \u65e5\u672c\u8a9e \u0416 100%d%%\n");
}

TEST_F(LogPrintTest, CutsALongLineTo4095Units) {
  const std::u16string path = LogPath();
  const std::u16string longText(5000, u'x');
  // The last 905 units are dropped, not carried over into another line.
  LogPrint(path.c_str(), 1, u"%s", longText.c_str());
  EXPECT_EQ(std::string(4095, 'x'), LogText());
}

TEST_F(LogPrintTest, SkipsTheFileForAnEmptyOrUnwritablePath) {
  LogPrint(u"", 1, u"# to stderr only\n");
  LogPrint(nullptr, 1, u"# to stderr only\n");
  // The parent folders do not exist, so the file cannot be opened and the line is lost without any
  // error reaching the caller.
  const std::u16string unwritable = test::ToUtf16(folder_.File("missing/folder/game.log"));
  LogPrint(unwritable.c_str(), 1, u"# lost\n");
  EXPECT_EQ("", LogText());
}

}  // namespace
