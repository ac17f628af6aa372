/*
 * Checks TrueType baking against the DejaVu face: the page height rule by itself, fonts made in
 * memory, fonts baked to a picture and a glyph table on disk, and faces that fail to load. The
 * fixture works on a copy in a temporary folder, since baking writes its results beside the face
 * it is given. The main test fills one font straight from the face and another from the baked
 * table, and demands the same rectangles from both.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FontFixture.h"
#include "Font/Font.h"
#include "Font/TrueTypePage.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Line height times rows must fit: 50 x 3 = 150 gives 256. The rule is more than rounding up,
// though, as one line of 6 gets 16 while one of 7 already gets 32.
TEST(FontPageHeight, IsSixteenOrAPowerOfTwoFromThirtyTwo) {
  struct Case {
    uint32_t lineHeight, rows, height;
  } cases[] = {{50, 3, 256}, {1, 1, 16}, {6, 1, 16}, {7, 1, 32}, {11, 2, 32}, {100, 10, 1024}, {255, 86, 32768}};
  for (const Case& c : cases) {
    EXPECT_EQ(CTrueTypePage::PageHeightFor(c.lineHeight, c.rows), c.height) << c.lineHeight << "x" << c.rows;
  }
}

class FontTrueTypeTest : public test::FontWorldTest {
 protected:
  void SetUp() override {
    FontWorldTest::SetUp();
    ASSERT_TRUE(std::filesystem::exists(kDejaVu)) << "fonts-dejavu-core is needed";
    copy = folder.File("DejaVuSans.ttf");
    std::filesystem::copy_file(kDejaVu, copy);
    ASSERT_EQ(font.Create(kFontScreenObject, 1024), RESULT_OK);
  }
  void TearDown() override {
    font.Release();
    FontWorldTest::TearDown();
  }

  test::TempFolder folder;
  std::string copy;
  CTarnelFont font{Data()};
};

TEST_F(FontTrueTypeTest, BakedTableReadsBackAsTheRasteriserLaysItOut) {
  ASSERT_EQ(font.LoadFontTTFFromFile(test::ToUtf16(copy).c_str(), 30, 3), RESULT_OK);
  const FontInfo info = *font.GetFontInfo();
  EXPECT_EQ(info.referenceSize, 30);
  EXPECT_FLOAT_EQ(info.pageWidth, 1024.0f);
  // The baked name is the face's path, the page size, then the size and spacing asked for. The
  // height is read from the loaded font because the caller picks only the width.
  const std::string stem = copy + ".1024x" + std::to_string(static_cast<int>(info.pageHeight)) + ".30.3";
  CTarnelFont baker(Data());
  ASSERT_EQ(baker.MakeGlyphFileFromTTF(test::ToUtf16(copy).c_str(), 30, 3), RESULT_OK);
  ASSERT_TRUE(std::filesystem::exists(stem + ".png"));
  ASSERT_EQ(std::filesystem::file_size(stem + ".glyph"), kGlyphTableBytes);
  CTarnelFont baked(Data());
  // Created with 16 instead of 1024, so equal coordinates must come from the table file and not
  // from this font's own page width.
  ASSERT_EQ(baked.Create(kFontScreenObject, 16), RESULT_OK);
  ASSERT_EQ(baked.LoadGlyphTableFromFile(test::ToUtf16(stem + ".glyph").c_str()), RESULT_OK);
  for (uint32_t code = 0; code < kFontGlyphCodes; ++code) {
    const GlyphRect& a = font.GetGlyphTable()[code];
    const GlyphRect& b = baked.GetGlyphTable()[code];
    EXPECT_EQ(a.u0, b.u0) << code;
    EXPECT_EQ(a.v0, b.v0) << code;
    EXPECT_EQ(a.u1, b.u1) << code;
    EXPECT_EQ(a.v1, b.v1) << code;
    EXPECT_EQ(code < 32, IsEmptyGlyph(b)) << code;
    EXPECT_LE(b.u1, 1.0f);
    EXPECT_LE(b.v1, 1.0f);
  }
  EXPECT_EQ(baked.GetFontInfo()->referenceSize, info.referenceSize);
  EXPECT_EQ(baked.GetFontInfo()->pageHeight, info.pageHeight);
  // The space has an empty bitmap but a rectangle as wide as its advance plus the spacing.
  const GlyphRect& space = font.GetGlyphTable()[' '];
  // Spacing alone would make 3 texels, so passing 3.5 shows that the advance is counted too.
  EXPECT_GT((space.u1 - space.u0) * 1024.0f, 3.5f);
  // The page went to the mesh as one 8-bit texture.
  EXPECT_NE(font.GetPageTexture(0), nullptr);
  baked.Release();
}

TEST_F(FontTrueTypeTest, LargeSizesAreLoweredUntilTheCellsFit) {
  // 300 does not fit the info's 8-bit field: the size used is stored, not 300 cut to 44.
  ASSERT_EQ(font.LoadFontTTFFromFile(test::ToUtf16(copy).c_str(), 300, 0), RESULT_OK);
  const FontInfo info = *font.GetFontInfo();
  EXPECT_GT(info.referenceSize, 200);
  for (uint32_t code = 32; code < kFontGlyphCodes; ++code) {
    const GlyphRect& rect = font.GetGlyphTable()[code];
    // u is scaled by the page width and v by the page height to get texels back; the half texel
    // leaves room for rounding.
    EXPECT_LE((rect.u1 - rect.u0) * 1024.0f, 245.5f) << code;
    EXPECT_LE((rect.v1 - rect.v0) * info.pageHeight, 245.5f) << code;
  }
}

TEST_F(FontTrueTypeTest, FacesThatCannotBeUsedFailCleanly) {
  const std::string junk(4096, 'x');
  EXPECT_EQ(font.MakeFontTTFFromAddress(u"junk", test::Bytes(junk), test::Size(junk), 30, 3), RESULT_FAILED);
  EXPECT_EQ(font.LoadFontTTFFromFile(test::ToUtf16(folder.File("missing.ttf")).c_str(), 30, 3), RESULT_FAILED);
  EXPECT_EQ(font.MakeGlyphFileFromTTF(test::ToUtf16(folder.File("missing.ttf")).c_str(), 30, 3), RESULT_FAILED);
  EXPECT_EQ(font.GetPageTexture(0), nullptr);
}

}  // namespace
