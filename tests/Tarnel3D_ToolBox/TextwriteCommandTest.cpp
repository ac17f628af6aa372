// The textwrite command's files, read back by the engine's readers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Strings/StringsRaw.h"
#include "TarnelUtils/UtilsStream_File.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace {

// Returns the status from the shell, where zero means success. The arguments go into one command
// line separated by spaces, so no path may contain a space.
int Textwrite(const std::string& arguments) { return std::system((std::string(TEXTWRITE_PATH) + " " + arguments).c_str()); }

// Loads the file into raw and returns its last string, or an empty one if the table has none.
// Reading the last entry also tests the offsets, since it does not start at zero.
std::u16string Read(CStringsRaw* raw, const std::string& path) {
  CUtilsStream_File stream(kStreamRead, test::ToUtf16(path).c_str());
  EXPECT_EQ(stream.Open(), RESULT_OK);
  EXPECT_EQ(raw->Load(&stream), RESULT_OK);
  stream.Close();
  return raw->m_count > 0 ? raw->GetString(raw->m_count - 1) : u"";
}

TEST(TextwriteCommandTest, StringsAndIndexedTablesReadBack) {
  test::TempFolder folder;
  // The \\n puts a backslash and an n into the file, an escape within the second line, so the
  // table gets two strings and not three.
  test::WriteFileBytes(folder.File("fr.txt"), "Bonjour\nCaf\xC3\xA9 \\n cr\xC3\xA8me\n");
  ASSERT_NE(Textwrite("bad " + folder.File("fr.txt")), 0);  // an unknown command
  ASSERT_EQ(Textwrite("strings " + folder.File("fr.txt") + " " + folder.File("fr.raw") + " 4"), 0);
  CStringsRaw raw(nullptr);
  EXPECT_EQ(Read(&raw, folder.File("fr.raw")), u"Caf\u00e9 \n cr\u00e8me");
  EXPECT_EQ(raw.m_count, 2);
  raw.Release();

  // The symbol table must be written first, because the indexed command reads it to number the
  // characters.
  ASSERT_EQ(Textwrite("symbols " + folder.File("sym.raw") + " " + folder.File("fr.txt")), 0);
  ASSERT_EQ(Textwrite("indexed " + folder.File("sym.raw") + " " + folder.File("fr.txt") + " " + folder.File("fr.idx")), 0);
  // The indexed table holds symbol numbers in place of character codes, so the text differs while
  // the count stays the same.
  EXPECT_NE(Read(&raw, folder.File("fr.idx")), u"Caf\u00e9 \n cr\u00e8me");
  EXPECT_EQ(raw.m_count, 2);
  raw.Release();
}

TEST(TextwriteCommandTest, RawHeaderLeadsTheData) {
  test::TempFolder folder;
  test::WriteFileBytes(folder.File("data.bin"), "DATA");
  ASSERT_EQ(Textwrite("rawheader Pelago " + folder.File("level.raw") + " " + folder.File("data.bin")), 0);
  // The header takes 2 + 4 + 7 = 13 bytes and the data follows at once, giving 17.
  EXPECT_EQ(test::ReadFileBytes(folder.File("level.raw")), std::string("\x44\x01\x07\0\0\0Pelago\0DATA", 17));
}

}  // namespace
