/*
 * Round-trips string tables in memory: the text writer builds the bytes and CStringsRaw loads them
 * through a memory stream. The first test covers a good load from the middle of a stream, lookups
 * inside and outside the table, and release. The second covers loads that must fail and leave the
 * object empty.
 */
#include "Strings/StringsRaw.h"

#include <gtest/gtest.h>

#include <string>

#include "TarnelUtils/UtilsStream_Memory.h"
#include "textwrite/TextWriter.h"

namespace {

TEST(StringsRawTest, LoadsATableAtTheStreamPositionAndAnswersEmptyBeyondIt) {
  std::string table, error;
  ASSERT_TRUE(textwrite::StringTable({u"Plus de jeux", u"", u"Rejouer"}, 4, &table, &error));
  // The padding shows that Load starts at the current position and consumes just the table: from
  // 3, Tell must end at 3 + table.size(), before "tail".
  const std::string bytes = "pad" + table + "tail";
  CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
  ASSERT_EQ(stream.Open(), RESULT_OK);
  ASSERT_TRUE(stream.Seek(3, kStreamSeekStart));
  CStringsRaw raw(nullptr);
  ASSERT_EQ(raw.Load(&stream), RESULT_OK);
  EXPECT_EQ(stream.Tell(), static_cast<int64_t>(3 + table.size()));
  ASSERT_EQ(raw.m_count, 3);
  EXPECT_EQ(std::u16string(raw.GetString(0)), u"Plus de jeux");
  EXPECT_EQ(std::u16string(raw.GetString(1)), u"");
  EXPECT_EQ(std::u16string(raw.GetString(2)), u"Rejouer");
  EXPECT_EQ(std::u16string(raw.GetString(3)), u"");
  EXPECT_EQ(std::u16string(raw.GetString(-1)), u"");
  EXPECT_EQ(raw.Release(), RESULT_OK);
  EXPECT_EQ(raw.m_count, 0);
  EXPECT_EQ(std::u16string(raw.GetString(0)), u"");
  stream.Close();
}

TEST(StringsRawTest, RefusesNullAndBrokenStreams) {
  CStringsRaw raw(nullptr);
  EXPECT_EQ(raw.Load(nullptr), RESULT_FAILED);
  std::string table, error;
  ASSERT_TRUE(textwrite::StringTable({u"abc"}, 1, &table, &error));
  // Losing even the final byte must make the whole load fail, with no partly filled table.
  const std::string cut = table.substr(0, table.size() - 1);
  CUtilsStream_Memory stream(kStreamRead, cut.data(), cut.size());
  ASSERT_EQ(stream.Open(), RESULT_OK);
  EXPECT_EQ(raw.Load(&stream), RESULT_FAILED);
  EXPECT_EQ(raw.m_count, 0);
  EXPECT_EQ(raw.m_pText, nullptr);
  stream.Close();
}

}  // namespace
