/*
 * Checks the UTF-8 and UTF-16 converters in both directions, with good text, malformed text and
 * buffers too short for the result.
 */
#include "platform/text/Utf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Utf, RoundTripsEveryPlane) {
  // These take one, two, three and four bytes in UTF-8; the last is a surrogate pair in UTF-16.
  const char16_t text[] = u"A\u00e9\u65e5\U0001F600";
  char utf8[32];
  ASSERT_TRUE(platform::Utf16ToUtf8(text, utf8, sizeof utf8));
  EXPECT_STREQ("A\xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80", utf8);
  char16_t back[16];
  ASSERT_TRUE(platform::Utf8ToUtf16(utf8, back, 16));
  EXPECT_EQ(std::u16string(text), std::u16string(back));
}

TEST(Utf, ReplacesMalformedInputAndCutsOnlyWholeSequences) {
  const char16_t lone[] = {u'a', 0xD800, u'b', 0};
  char utf8[16];
  ASSERT_TRUE(platform::Utf16ToUtf8(lone, utf8, sizeof utf8));
  EXPECT_STREQ("a\xef\xbf\xbd" "b", utf8);

  char16_t units[8];
  // 0xFF can start no sequence and 0xC3 lacks its second byte, so each becomes one U+FFFD.
  ASSERT_TRUE(platform::Utf8ToUtf16("\xff\xc3", units, 8));
  EXPECT_EQ(std::u16string(u"\ufffd\ufffd"), std::u16string(units));

  char small[4];
  // "a", three more bytes and the terminator need 5 of the 4 bytes, so the call fails and keeps
  // "a".
  EXPECT_FALSE(platform::Utf16ToUtf8(u"a\u65e5", small, sizeof small));
  EXPECT_STREQ("a", small);
  char16_t pair[3];
  // One unit, a surrogate pair and the terminator need 4 of the 3 units; the pair is dropped
  // whole, not split.
  EXPECT_FALSE(platform::Utf8ToUtf16("a\xf0\x9f\x98\x80", pair, 3));
  EXPECT_EQ(std::u16string(u"a"), std::u16string(pair));
}

}  // namespace
