#include <gtest/gtest.h>

#include <string>

#include "Font/Font.h"
#include "Font/FontEx.h"
#include "ManagedWorldFixture.h"
#include "TarnelUtils/UtilsString.h"

namespace test {
namespace {

class ManagedWorldFontTest : public ManagedWorldFixture {
 protected:
  void SetUp() override {
    ManagedWorldFixture::SetUp();
    ASSERT_EQ(LoadWorld(), RESULT_OK);
  }
  std::u16string LastError() { return std::u16string(Data().lastError); }
};

// No store and loose files: the TrueType loader looks for a file named after the key itself.
TEST_F(ManagedWorldFontTest, MissingTrueTypeFontFailsWithTheKeyAsName) {
  world.m_sourceSelector = 0x4004;
  EXPECT_EQ(world.LoadFont(0), RESULT_FAILED);
  EXPECT_EQ(world.m_fontKind, 0);
  ASSERT_NE(world.m_pMainFont, nullptr);
  EXPECT_NE(LastError().find(u"Missing file: "), std::u16string::npos);
  EXPECT_NE(LastError().find(u"MAIN_FONT_TTF_FILE_PATH"), std::u16string::npos);
}

TEST_F(ManagedWorldFontTest, ForcedCharsetBuildsTheCharsetFontAndMissingStreamFails) {
  world.m_sourceSelector = 0x4004;
  EXPECT_EQ(world.LoadFont(1), RESULT_FAILED);
  EXPECT_EQ(world.m_fontKind, 2);
  EXPECT_NE(dynamic_cast<CTarnelFontEx*>(world.m_pMainFont), nullptr);
}

// Kinds other than embedded, archive and loose file load nothing and succeed.
TEST_F(ManagedWorldFontTest, OtherSourceKindsLoadNothing) {
  for (uint8_t kind : {0, 3, 5, 15}) {
    CTarnelFontEx font(&Data());
    EXPECT_EQ(AutoLoadFontTTFFromParam(kind, &font, 30, 3, nullptr, u"MAIN_FONT", u"K", u"K", &Data()), RESULT_OK);
    EXPECT_EQ(AutoLoadFontGlyphFromParam(kind, &font, nullptr, u"MAIN_FONT", u"T", u"T", u"MAIN_FONT", u"G", u"G",
                                         &Data()),
              RESULT_OK);
    EXPECT_EQ(AutoLoadFontCharsetFromParam(kind, &font, nullptr, u"MAIN_FONT", u"C", u"", &Data()), RESULT_OK);
    EXPECT_EQ(font.GetPageCount(), 0u);
  }
}

TEST_F(ManagedWorldFontTest, MissingFilesFailForEveryLoader) {
  for (uint8_t kind : {1, 2, 4}) {
    CTarnelFontEx font(&Data());
    EXPECT_EQ(AutoLoadFontTTFFromParam(kind, &font, 30, 3, nullptr, u"MAIN_FONT", u"K", u"none.ttf", &Data()),
              RESULT_FAILED);
    EXPECT_NE(LastError().find(u"none.ttf"), std::u16string::npos);
    EXPECT_EQ(AutoLoadFontGlyphFromParam(kind, &font, nullptr, u"MAIN_FONT", u"T", u"none.png", u"MAIN_FONT", u"G",
                                         u"none.glyph", &Data()),
              RESULT_FAILED);
    EXPECT_EQ(AutoLoadFontCharsetFromParam(kind, &font, nullptr, u"MAIN_FONT", u"C", u"none.charset", &Data()),
              RESULT_FAILED);
    EXPECT_NE(LastError().find(u"none.charset"), std::u16string::npos);
  }
}

TEST_F(ManagedWorldFontTest, PagesNeedTheCharsetFont) {
  EXPECT_EQ(world.LoadFontPages(0), RESULT_FAILED);
  world.m_sourceSelector = 0x4004;
  world.LoadFont(0);
  EXPECT_EQ(world.LoadFontPages(0), RESULT_FAILED);
}

}  // namespace
}  // namespace test
