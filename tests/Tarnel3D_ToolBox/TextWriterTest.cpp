/*
 * Checks the text writer's output byte by byte, along with its parsing of text lines and its
 * numbering of characters for a font. The limits are tested from both sides where a size or offset
 * no longer fits.
 */
#include "textwrite/TextWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TextWriterTest, RawFileHeaderLayout) {
  std::string bytes, error;
  ASSERT_TRUE(textwrite::RawFileHeader("Pelago", textwrite::kRawFileVersion, &bytes, &error));
  // Two bytes hold the version, 0x0144 or 324, and four the name's length with its terminator, 6 +
  // 1 = 7. The name follows, for 13 bytes in all.
  EXPECT_EQ(bytes, std::string("\x44\x01\x07\x00\x00\x00Pelago\0", 13));
  EXPECT_TRUE(textwrite::RawFileHeader(std::string(259, 'a'), 324, &bytes, &error));
  EXPECT_FALSE(textwrite::RawFileHeader(std::string(260, 'a'), 324, &bytes, &error));
}

TEST(TextWriterTest, StringTableWidthsAndSoundList) {
  std::string bytes, error;
  ASSERT_TRUE(textwrite::StringTable({u"ab", u"c"}, 0, &bytes, &error));
  // The text takes five 16-bit units, terminators included. The last two bytes are the offsets in
  // units: "ab" fills 0 to 2, so "c" starts at 3.
  EXPECT_EQ(bytes, std::string("\x02\x05\0\0\0\x01\x02\0\0\0a\0b\0\0\0c\0\0\0\x00\x03", 22));
  // The second text starts at unit 301, too far for a one-byte offset. A fixed width of 1
  // therefore fails, while 0 lets the writer move up to 2.
  const std::vector<std::u16string> long_texts = {std::u16string(300, u'x'), u"y"};
  EXPECT_FALSE(textwrite::StringTable(long_texts, 1, &bytes, &error));
  ASSERT_TRUE(textwrite::StringTable(long_texts, 0, &bytes, &error));
  EXPECT_EQ(bytes[5], 2);
  ASSERT_TRUE(textwrite::SoundList({u"sounds\\a.wav"}, &bytes, &error));
  EXPECT_EQ(bytes[5], 2);
  // Here the second offset would be 70001, above the 65535 that two bytes can hold.
  EXPECT_FALSE(textwrite::SoundList({std::u16string(70000, u'x'), u"y"}, &bytes, &error));
}

TEST(TextWriterTest, ParsesLinesWithEscapes) {
  std::vector<std::u16string> lines;
  std::string error;
  ASSERT_TRUE(textwrite::ParseLines("Caf\xC3\xA9\r\nun\\ndeux \\\\\n\n\xE6\x97\xA5", &lines, &error));
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"Caf\u00e9", u"un\ndeux \\", u"", u"\u65e5"}));
  EXPECT_FALSE(textwrite::ParseLines("bad \\t", &lines, &error));
  EXPECT_FALSE(textwrite::ParseLines("bad \xC3", &lines, &error));
}

TEST(TextWriterTest, SymbolTableKeepsLineBreaksForTheFont) {
  const std::vector<char16_t> symbols = textwrite::MakeSymbolTable({u"(a, b)\nc\r", u"\u00e9\u65e5"});
  // Line feed and carriage return stay line breaks; no printable character takes their codes.
  EXPECT_EQ(symbols[u'\n'], u'\n');
  EXPECT_EQ(symbols[u'\r'], u'\r');
  EXPECT_EQ(symbols[0], 0);
  for (char16_t c = u' '; c < symbols.size(); ++c) {
    // 0xFFFF marks a character that none of the texts uses.
    if (symbols[c] != 0xFFFF) {
      EXPECT_GE(symbols[c], u' ') << static_cast<int>(c);
    }
  }
  EXPECT_LT(symbols[u'\u00e9'], symbols[u'\u65e5']);
  EXPECT_EQ(symbols[u'\u00e8'], 0xFFFF);
}

}  // namespace
