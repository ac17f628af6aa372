/*
 * Exercises the path, string and number helpers with fixed inputs and exact expected results,
 * mostly at their edges: null paths, names without an extension, destinations too small for the
 * text and numbers beyond 32 bits. The tests are independent, except that one arms the
 * allocation-failure switch of the memory wrappers and has to reset it afterwards.
 */
#include "TarnelUtils/UtilsString.h"

#include <gtest/gtest.h>

#include <string>

#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsNumber.h"

namespace {

TEST(PathHelpers, FindExtensionAndFileName) {
  struct Case {
    const char16_t* path;
    // Held as std::u16string so that EXPECT_EQ compares text; two char16_t pointers would be
    // compared by address.
    std::u16string extension;
    std::u16string name;
  } cases[] = {
      {u"Data\\textures\\wood.png", u".png", u"wood.png"},
      {u"Data/level.1\\file", u"", u"file"},
      {u"a\\b/c.tar.gz", u".gz", u"c.tar.gz"},
      {u"a/b\\c.x", u".x", u"c.x"},
      {u"bare.raw", u".raw", u"bare.raw"},
      {u"folder.d/", u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.extension, GetFileExtension(c.path));
    EXPECT_EQ(c.name, GetFileName(c.path));
  }
  // The two helpers differ on null: the extension is an empty string that can be read, the name is
  // null.
  EXPECT_EQ(u"", std::u16string(GetFileExtension(nullptr)));
  EXPECT_EQ(nullptr, GetFileName(nullptr));
}

TEST(StringHelpers, CompareCountReplaceAndClassify) {
  EXPECT_EQ(RESULT_OK, StringCompareNoCase(u"Menu_Dialog.RAW", u"menu_dialog.raw"));
  EXPECT_EQ(RESULT_FAILED, StringCompareNoCase(u"menu", u"menus"));
  // Case folding does not reach accented letters.
  EXPECT_EQ(RESULT_FAILED, StringCompareNoCase(u"caf\u00e9", u"CAF\u00c9"));

  char16_t text[] = u"a.b.c.d";
  EXPECT_EQ(3, StringCountChar(text, u'.'));
  // The last dot of "a.b.c.d" is at index 5; the cut ends the string there, so the replacement
  // below finds two dots, not three.
  char16_t* cut = StringCutAtLast(text, u'.');
  ASSERT_NE(nullptr, cut);
  EXPECT_EQ(5, cut - text);
  EXPECT_EQ(u"a.b.c", std::u16string(text));
  EXPECT_EQ(nullptr, StringCutAtLast(text, u'!'));
  EXPECT_EQ(2, StringReplaceChar(text, u'.', u'/'));
  EXPECT_EQ(u"a/b/c", std::u16string(text));

  char16_t inverted[] = u"xyz";
  // The result points at the terminator, and a second inversion restores the text.
  EXPECT_EQ(inverted + 3, StringInvertBits(inverted));
  EXPECT_NE(u"xyz", std::u16string(inverted));
  StringInvertBits(inverted);
  EXPECT_EQ(u"xyz", std::u16string(inverted));

  EXPECT_TRUE(StringIsNumber(u"-+12"));
  EXPECT_FALSE(StringIsNumber(u""));
  EXPECT_FALSE(StringIsNumber(u"1.5"));
  EXPECT_FALSE(StringIsNumber(u"1 2"));
}

TEST(StringHelpers, ConversionsAndCopiesAreBoundedByTheirDestination) {
  char16_t wide[3];
  EXPECT_TRUE(StringToWide("A\xe9", wide, 3));
  EXPECT_EQ(0x41, wide[0]);
  EXPECT_EQ(0xE9, wide[1]);
  char narrow[3];
  EXPECT_TRUE(StringToNarrow(wide, narrow, 3));
  EXPECT_STREQ("A\xe9", narrow);

  // False reports truncation, yet the result is still terminated: two characters and the zero fill
  // the three places.
  EXPECT_FALSE(StringToNarrow(u"abcdef", narrow, 3));
  EXPECT_STREQ("ab", narrow);
  char16_t small[4] = u"";
  EXPECT_FALSE(StringCopy(small, 4, u"abcdef"));
  EXPECT_EQ(u"abc", std::u16string(small));
  EXPECT_TRUE(StringCopy(small, 4, u"ab"));
  // "ab" leaves room for one character before the terminator, so "c" fits and "d" is dropped.
  EXPECT_FALSE(StringAppend(small, 4, u"cd"));
  EXPECT_EQ(u"abc", std::u16string(small));
}

TEST(StringHelpers, DuplicateUsesTheWrappersAndReportsOutOfMemory) {
  char16_t* copy = StringDuplicate(u"copy");
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(u"copy", std::u16string(copy));
  MemoryFree(copy, __FILE__, __LINE__);

  MemoryFailNthAllocation(1);
  EXPECT_EQ(nullptr, StringDuplicate(u"copy"));
  // Zero turns the forced failure off again, so that later allocations succeed.
  MemoryFailNthAllocation(0);
}

TEST(NumberConversion, SaturatesLikeA32BitLongAndIgnoresTheLocale) {
  struct Case {
    const char16_t* text;
    int32_t value;
  } cases[] = {
      {u"42", 42},          {u"  -17xyz", -17},       {u"+8", 8},
      {u"abc", 0},          {u"", 0},                 {u"2147483647", INT32_MAX},
      {u"2147483648", INT32_MAX}, {u"-2147483648", INT32_MIN}, {u"-99999999999999999999", INT32_MIN},
      {u"+-5", 0},
  };
  // One sign at most is accepted, so "+-5" has no leading digits and gives 0.
  for (const Case& c : cases) EXPECT_EQ(c.value, StringToLong(c.text)) << static_cast<int>(c.text[0]);

  EXPECT_DOUBLE_EQ(2.5, StringToDouble(" 2.5f"));
  EXPECT_DOUBLE_EQ(-0.125, StringToDouble("-0.125"));
  EXPECT_DOUBLE_EQ(0.0, StringToDouble("x1"));
  EXPECT_DOUBLE_EQ(1.0, StringToDouble("1,5"));  // the decimal point is always "."
}

}  // namespace
