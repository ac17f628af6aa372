#include <gtest/gtest.h>

#include <string>

#include "Pelago/TextureSize.h"

namespace {

TEST(TextureSizeTest, TheNameStatesItsSizeBetweenItsLastTwoDots) {
  const struct {
    std::u16string name;
    int32_t width, height;
  } kCases[] = {
      {u"menubar.64x1024.png", 64, 1024},
      {u"switch.front.128x64.png", 128, 64},
      {u".64x32.png", 64, 32},
      {u"blanks. 64x 32.png", 64, 32},    // numbers as read with ".%dx%d"
      {u"tail.64x32extra.png", 64, 32},  // what follows the height is not read
      {u"signs.+64x-2.png", 64, -2},
      {u"menubar.png", -1, -1},
      {u"menubar.64x.png", -1, -1},
      {u"menubar.64X32.png", -1, -1},
      {u"menubar.x32.png", -1, -1},
      {u"menubar64x32png", -1, -1},
      {u"", -1, -1},
      {u"big.2147483647x1.png", 2147483647, 1},
      {u"big.2147483648x1.png", -1, -1},  // does not fit: unread
      {u"big.1x99999999999.png", -1, -1},
      {u"small.-2147483648x1.png", INT32_MIN, 1},
      // Narrowed to the low bytes: U+0178 reads as 'x', and a unit with a zero low byte ends it.
      {u"wide.64\u017832.png", 64, 32},
      {u"cut.64x32\u0100png", -1, -1},
  };
  for (const auto& c : kCases) {
    const TextureSize size = ParseTextureSize(c.name.c_str());
    EXPECT_EQ(size.width, c.width) << std::string(c.name.begin(), c.name.end());
    EXPECT_EQ(size.height, c.height) << std::string(c.name.begin(), c.name.end());
  }
  EXPECT_EQ(ParseTextureSize(nullptr).width, -1);
  const std::u16string longName(300, u'a');
  EXPECT_EQ(ParseTextureSize((longName + u".64x32.png").c_str()).width, -1);
}

}  // namespace
