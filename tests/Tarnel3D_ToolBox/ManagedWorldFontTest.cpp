#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Font/Font.h"
#include "Font/FontEx.h"
#include "ManagedWorldFixture.h"
#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsString.h"
#include "pakbuild/PakWriter.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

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

// A real TrueType font found by its default name, as a loose file and as an archive entry.
TEST_F(ManagedWorldFontTest, TrueTypeLoadsFromALooseFileAndFromTheArchive) {
  const std::string dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  ASSERT_TRUE(std::filesystem::exists(dejaVu)) << "fonts-dejavu-core is needed";
  TempFolder folder;
  pak::PakWriter writer(kBuildScrambleKey);
  std::string error;
  ASSERT_TRUE(writer.AddEntry("fonts\\main.ttf", ReadFileBytes(dejaVu), &error)) << error;
  ASSERT_TRUE(writer.WriteFile(folder.File("data.pak"), &error)) << error;
  ASSERT_EQ(PackerOpenArchive(&Data().mainArchive, ToUtf16(folder.File("data.pak")).c_str(), 0), RESULT_OK);
  Data().archiveLookup = FindPackerEntry;

  struct Case {
    uint8_t kind;
    std::u16string name;
  } cases[] = {{4, ToUtf16(dejaVu)}, {2, u"fonts\\main.ttf"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    CTarnelFont font(&Data());
    ASSERT_EQ(font.Create(kFontScreenObject, 1024), RESULT_OK);
    ASSERT_EQ(AutoLoadFontTTFFromParam(c.kind, &font, 30, 3, nullptr, u"MAIN_FONT", u"K", c.name.c_str(), &Data()),
              RESULT_OK);
    ASSERT_NE(font.GetFontInfo(), nullptr);
    EXPECT_EQ(font.GetFontInfo()->referenceSize, 30);
    EXPECT_NE(font.GetPageTexture(0), nullptr);
    EXPECT_GT(font.MeasureText(u"Pelago", 1.0f, 1.0f).x, 0.0f);
    font.Release();
  }
  PackerCloseArchive(&Data().mainArchive);
}

TEST_F(ManagedWorldFontTest, PagesNeedTheCharsetFont) {
  EXPECT_EQ(world.LoadFontPages(0), RESULT_FAILED);
  world.m_sourceSelector = 0x4004;
  world.LoadFont(0);
  EXPECT_EQ(world.LoadFontPages(0), RESULT_FAILED);
}

}  // namespace
}  // namespace test
