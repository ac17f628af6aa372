/*
 * Checks the font that spreads its characters over several pages, where a code's high byte picks
 * the page and its low byte the glyph, and each page draws into its own mesh group. Charset writes
 * the byte stream that MakeFontCharsetFromAddress reads, and the fixture loads a font with three
 * such pages before each test. A stream has to be loaded before textures are set or text is drawn,
 * since the page count decides what is accepted. The last test takes its stream from the baker
 * instead, going from real characters to codes, pages and quads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FontFixture.h"
#include "Font/FontEx.h"
#include "Tarnel3D/3DEngine.h"
#include "fontbake/CharsetBaker.h"
#include "support/TempFolder.h"
#include "textwrite/TextWriter.h"

namespace {

using test::Bytes;
using test::Size;

struct PageSpec {
  uint32_t mask;
  std::vector<char16_t> remap;
};

// Every glyph of every page 2 units wide at x scale 1 (page 1000 wide, reference size 10), but
// code 0x00 and 0x20 of each page without one.
std::string Charset(const std::vector<PageSpec>& pages, uint32_t textures, int16_t version = 6) {
  // Stream layout, low bytes first: a 2-byte version, page and texture counts of 4 bytes each,
  // then mask, a number and remap table for each page, then 256 rectangles per page, and last a
  // 12-byte info record per page. Tests below patch and cut this string by offset, so the order
  // matters.
  std::string out;
  out.push_back(static_cast<char>(version & 0xFF));
  out.push_back(static_cast<char>(version >> 8));
  test::PutLE32(&out, static_cast<uint32_t>(pages.size()));
  test::PutLE32(&out, textures);
  for (const PageSpec& page : pages) {
    test::PutLE32(&out, page.mask);
    test::PutLE32(&out, 7);
    test::PutLE32(&out, static_cast<uint32_t>(page.remap.size()));
    for (char16_t unit : page.remap) {
      out.push_back(static_cast<char>(unit & 0xFF));
      out.push_back(static_cast<char>(unit >> 8));
    }
  }
  for (size_t p = 0; p < pages.size(); ++p) {
    for (uint32_t k = 0; k < 256; ++k) {
      test::PutRect(&out, k == 0 || k == 0x20 ? GlyphRect{} : GlyphRect{0.1f, 0.0f, 0.12f, 0.5f});
    }
  }
  for (size_t p = 0; p < pages.size(); ++p) test::PutInfo(&out, 10, 1000.0f, 64.0f);
  return out;
}

class FontExTest : public test::FontWorldTest {
 protected:
  void SetUp() override {
    FontWorldTest::SetUp();
    ASSERT_EQ(font.Create(kFontScreenObject, 64), RESULT_OK);
    const std::string stream = Charset({{1, {}}, {2, {0x0201, 0x0142}}, {6, {}}}, 3);
    ASSERT_EQ(font.MakeFontCharsetFromAddress(Bytes(stream), Size(stream)), RESULT_OK);
  }
  void TearDown() override {
    font.Release();
    FontWorldTest::TearDown();
  }
  uint32_t GroupVertices(uint32_t group) {
    uint32_t base, count, first, indices, primitives;
    int32_t kind, cull, id;
    font.GetObject()->GetGroupFields(group, &base, &count, &first, &indices, &primitives, &kind, &cull, &id);
    return count;
  }

  CTarnelFontEx font{Data()};
};

TEST_F(FontExTest, CodesDrawIntoTheirPagesGroups) {
  ASSERT_EQ(font.GetPageCount(), 3u);
  EXPECT_EQ(font.GetObject()->GetGroupCount(), 3u);
  const C3DVector3 end = font.DrawText(u"\x0041\x0241\x0141\x0341\x0042", 0.0f, 0.0f, 0.0f, 0.0f, 0, 0xFFFFFFFF, 1.0f,
                                       10.0f, nullptr, nullptr, 0);
  EXPECT_EQ(GroupVertices(0), 12u);
  EXPECT_EQ(GroupVertices(1), 6u);
  EXPECT_EQ(GroupVertices(2), 6u);
  // The code of page 3 takes no width.
  EXPECT_NEAR(end.x, 8.0f, 1e-4);
  C3DVector3 corner;
  // Each group has room for 64 characters of 6 vertices, so group 2 starts at vertex 768. Its
  // glyph is the second in the text and stands after one glyph of width 2.
  font.GetObject()->GetVertexPosition(&corner, 2 * 6 * 64);
  EXPECT_NEAR(corner.x, 2.0f, 1e-4);
  EXPECT_NEAR(font.MeasureText(u"\x0241\x0341\n\x0141", 1.0f, 10.0f).x, 2.0f, 1e-4);
}

TEST_F(FontExTest, RemapAndWrapKeepToThePages) {
  // Only codes with an entry in their page's table change: 0x0100 and 0x0101 take entries 0 and 1
  // of page 1. 0x0102 lies past that table, page 0 has an empty one, and page 3 does not exist, so
  // those codes stay.
  char16_t text[] = u"\x0100\x0101\x0102\x0001\x0300";
  font.RemapText(text);
  EXPECT_EQ(std::u16string(text), u"\x0201\x0142\x0102\x0001\x0300");
  char16_t wrapped[16];
  // The code of the absent page is left out of the output. Two glyphs fill the width of 4 exactly
  // and still fit; the third goes to a new line.
  const uint32_t written = font.WrapTextEx(1.0f, 10.0f, u"\x0041\x0341\x0041\x0041", wrapped, 16, 4, u' ', nullptr,
                                           nullptr);
  EXPECT_EQ(std::u16string(wrapped, written), u"\x0041\x0041\n\x0041");
}

TEST_F(FontExTest, StreamsAndTexturesAreCheckedAgainstThePages) {
  std::vector<C3DTexture*> textures;
  for (int i = 0; i < 4; ++i) textures.push_back(Data()->world->m_p3DEngine->CreateTexture(1, 82));
  // Three pages are loaded, so a count of 4 is refused and sets nothing.
  EXPECT_EQ(font.SetPageTextures(textures.data(), 4), RESULT_FAILED);
  EXPECT_EQ(font.GetPageTexture(0), nullptr);
  EXPECT_EQ(font.SetPageTextures(textures.data(), 3), RESULT_OK);
  EXPECT_EQ(font.GetPageTexture(2), textures[2]);
  // A wrong version changes nothing; a bad count after it leaves no pages.
  const std::string version5 = Charset({{1, {}}}, 1, 5);
  EXPECT_EQ(font.MakeFontCharsetFromAddress(Bytes(version5), Size(version5)), RESULT_FAILED);
  EXPECT_EQ(font.GetPageCount(), 3u);
  std::string tooMany = Charset({{1, {}}}, 1);
  tooMany[2] = 0x01;
  tooMany[3] = 0x01;  // 257 pages
  const std::string moreTexturesThanPages = Charset({{1, {}}, {1, {}}}, 3);
  // Two pages take 34 bytes of header, 8192 of rectangles and 24 of info, 8250 in all; a cut at
  // 5000 falls into the second page's rectangles.
  const std::string cut = Charset({{1, {}}, {1, {}}}, 2).substr(0, 5000);
  for (const std::string& bad : {tooMany, moreTexturesThanPages, cut}) {
    ASSERT_EQ(font.MakeFontCharsetFromAddress(Bytes(version5), Size(version5)), RESULT_FAILED);
    const std::string good = Charset({{1, {}}}, 1);
    // Loads one page again in each round, so that the count of 0 afterwards comes from the bad
    // stream and not from the round before.
    ASSERT_EQ(font.MakeFontCharsetFromAddress(Bytes(good), Size(good)), RESULT_OK);
    EXPECT_EQ(font.MakeFontCharsetFromAddress(Bytes(bad), Size(bad)), RESULT_FAILED);
    EXPECT_EQ(font.GetPageCount(), 0u);
    EXPECT_EQ(font.SetPageTextures(textures.data(), 1), RESULT_FAILED);
  }
  for (C3DTexture* texture : textures) Data()->world->m_p3DEngine->DeleteTexture(texture, 1);
}

// Texts of three languages, coded through the symbol table, over a charset baked from Noto CJK.
// Codes: ASCII 1-95, hiragana 96-181, the ideographs 182-384 (世 on page 0, 你好界 on page 1),
// the Hangul 385-589 (the five syllables of the greeting on page 2).
TEST_F(FontExTest, BakedCjkCharsetDrawsEachLanguagesPages) {
  const char* const noto = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  ASSERT_TRUE(std::filesystem::exists(noto)) << "fonts-noto-cjk is needed";
  std::u16string jp = u"こんにちは", ch = u"你好世界", ko = u"안녕하세요";
  for (char16_t c = 0x3041; c <= 0x3096; ++c) jp += c;  // hiragana
  // The ranges add enough codes to spread the texts over three pages. 世 is both in its greeting
  // and in this range, yet takes a single code.
  for (char16_t c = 0x4E00; c < 0x4E00 + 200; ++c) ch += c;
  for (char16_t c = 0xAC00; c < 0xAC00 + 200; ++c) ko += c;
  const std::vector<fontbake::CharsetLanguage> languages = {{0x10, {jp}}, {0x20, {ch}}, {0x40, {ko}}};
  test::TempFolder folder;
  fontbake::CharsetFont baked;
  std::string error;
  ASSERT_TRUE(fontbake::BakeCharset(noto, languages, 24, 2, folder.path(), &baked, &error)) << error;
  ASSERT_EQ(baked.pages, 3u);
  EXPECT_TRUE(std::filesystem::exists(folder.File("charset.2.png")));
  ASSERT_EQ(font.MakeFontCharsetFromAddress(Bytes(baked.stream), Size(baked.stream)), RESULT_OK);
  ASSERT_EQ(font.GetPageCount(), 3u);
  EXPECT_EQ(font.GetTextureCount(), 3u);
  // 0x70 is 0x10 | 0x20 | 0x40: page 0 holds the ASCII codes that the three languages share.
  EXPECT_EQ(font.GetPage(0)->charsetMask, 0x70u);
  struct Case {
    std::u16string text;
    uint32_t mask;
    std::vector<uint32_t> vertices;
  } cases[] = {{u"こんにちは", 0x10, {30, 0, 0}}, {u"你好世界", 0x20, {6, 18, 0}}, {u"안녕하세요", 0x40, {0, 0, 30}},
               {u"Hi 안", 0x40, {18, 0, 6}}};
  // Each character makes six vertices: 世 alone falls on page 0, hence 6 and 18. In the mixed text
  // H, i and the space make 18, as the baked space has a glyph of its own.
  for (const Case& c : cases) {
    const std::u16string codes = textwrite::ToIndexed(c.text, baked.symbols);
    // The pages' remap tables give the characters back (the window title is made this way).
    std::u16string remapped = codes;
    // Works in place, hence the copy: the codes themselves are still needed for drawing.
    font.RemapText(remapped.data());
    EXPECT_EQ(test::ToUtf8(remapped), test::ToUtf8(c.text));
    font.DrawText(codes.c_str(), 0.0f, 0.0f, 0.0f, 0.0f, 0, 0xFFFFFFFF, 1.0f, 24.0f, nullptr, nullptr, 0);
    for (uint32_t p = 0; p < 3; ++p) {
      EXPECT_EQ(GroupVertices(p), c.vertices[p]) << test::ToUtf8(c.text) << " page " << p;
      if (c.vertices[p] > 0) {
        EXPECT_EQ(font.GetPage(p)->charsetMask & c.mask, c.mask);
      }
    }
  }
}

}  // namespace
