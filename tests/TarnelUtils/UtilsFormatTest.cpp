/*
 * Checks StringPrintf, which formats into a char16_t buffer of a given capacity. It returns the
 * number of units written, or -1 when the text was cut. Most tests go through Format and look at
 * the text alone; the last one calls the function directly to see the return value and the
 * buffer's end.
 */
#include "TarnelUtils/UtilsFormat.h"

#include <gtest/gtest.h>

#include <string>

#include "support/Text16.h"

namespace {

// Formats into 256 units and returns a copy. A result below zero fails the test, so a cut text is
// reported and not merely compared.
template <typename... Args>
std::u16string Format(const char16_t* format, const Args&... args) {
  char16_t out[256];
  const int written = StringPrintf(out, 256, format, args...);
  EXPECT_GE(written, 0);
  return out;
}

TEST(StringPrintf, FormatsTheConversionsTheSystemUses) {
  const char16_t wide[] = u"w\u00e9";
  // %s takes char16_t text and %S takes char text. The -1 given to %u is read as 32 bits, hence
  // 2^32 - 1 = 4294967295.
  struct Case {
    std::u16string expected;
    std::u16string actual;
  } cases[] = {
      {u"# CWorld::Load failed! boom\n", Format(u"# CWorld::Load failed! %s\n", u"boom")},
      {u"[narrow]", Format(u"[%S]", "narrow")},
      {u"[w\u00e9]", Format(u"[%s]", wide)},
      {u"x=Z", Format(u"x=%c", u'Z')},
      {u"-42|42|  7|007|7  ", Format(u"%d|%i|%3d|%03d|%-3d", -42, 42, 7, 7, 7)},
      {u"4294967295|ff|FF|0000beef", Format(u"%u|%x|%X|%08x", -1, 255, 255, 0xbeef)},
      {u"-2147483648", Format(u"%ld", INT32_MIN)},
      {u"12345678901", Format(u"%lld", 12345678901LL)},
      {u"3.141593|3.14|  2.5|-0.500", Format(u"%f|%.2f|%5.1f|%.3f", 3.14159265, 3.14159, 2.5, -0.5)},
      {u"1.500000e+00|0.0001", Format(u"%e|%g", 1.5, 0.0001)},
      {u"100%", Format(u"%d%%", 100)},
      {u"[  ab][ab  ][a]", Format(u"[%4s][%-4s][%.1s]", u"ab", u"ab", u"ab")},
      {u"(null)", Format(u"%s", static_cast<const char16_t*>(nullptr))},
      {u"+5| 5", Format(u"%+d|% d", 5, 5)},
      {u"[   42]", Format(u"[%*d]", 5, 42)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.actual);
}

TEST(StringPrintf, PassesPercentInsideArgumentsThrough) {
  // The "%s" comes from an argument, so it must be copied and not read as another conversion.
  EXPECT_EQ(u"Missing file: 100%s.png", Format(u"Missing file: %s", u"100%s.png"));
}

TEST(StringPrintf, SubstitutesOnlyTheArgumentsPassed) {
  // A format read from data may ask for more than the caller gives.
  EXPECT_EQ(u"a=1 b= c=", Format(u"a=%d b=%s c=%f", 1));
  // An unknown conversion and a lone percent sign at the end are copied as they stand.
  EXPECT_EQ(u"unknown %q stays", Format(u"unknown %q stays"));
  EXPECT_EQ(u"trailing %", Format(u"trailing %"));
}

TEST(StringPrintf, CutsAtTheCapacityAndReportsIt) {
  char16_t out[6];
  // Filling the buffer first makes a missing terminator visible in the comparison. Of the nine
  // units of "abc-12345", five fit in front of the terminator.
  for (char16_t& unit : out) unit = u'#';
  EXPECT_EQ(-1, StringPrintf(out, 6, u"%s-%d", u"abc", 12345));
  EXPECT_EQ(u"abc-1", std::u16string(out));

  // Five units and the terminator fill the buffer exactly, which does not count as cut. With
  // capacity 0 there is no room even for the terminator.
  EXPECT_EQ(5, StringPrintf(out, 6, u"%d", 12345));
  EXPECT_EQ(-1, StringPrintf(out, 0, u"x"));

  // A huge width is cut like any other text, never written past the end.
  char16_t small[4];
  // The padding alone is 99998 spaces; three of them fit and the digit is lost.
  EXPECT_EQ(-1, StringPrintf(small, 4, u"%99999d", 1));
  EXPECT_EQ(u"   ", std::u16string(small));
}

}  // namespace
