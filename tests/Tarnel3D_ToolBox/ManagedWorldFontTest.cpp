/*
 * Runs the world's font loading through its source kinds, 1 embedded, 2 archive and 4 loose file,
 * and its font types: TrueType, glyph table with page picture, and charset. Some tests go through
 * world.LoadFont, with the source set in m_sourceSelector; others call the AutoLoadFont functions
 * directly with a kind. Those take a parameter store, a section, a key and a default name, which
 * is used when the store is null. Charset fonts need a second step, LoadFontPages, which loads the
 * page textures for one language.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Font/Font.h"
#include "Font/FontEx.h"
#include "ManagedWorldFixture.h"
#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsString.h"
#include "Tarnel3D/3DTexture.h"
#include "TarnelUtils/UtilsParameters.h"
#include "fontbake/CharsetBaker.h"
#include "pakbuild/PakWriter.h"
#include "support/RecordingScript.h"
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
  // Both hex digits that are set hold kind 4, a loose file; the archive test below uses 0x2002 in
  // the same way for kind 2.
  world.m_sourceSelector = 0x4004;
  EXPECT_EQ(world.LoadFont(0), RESULT_FAILED);
  EXPECT_EQ(world.m_fontKind, 0);
  // The font object stays in the world after a failed load, so a non-null pointer does not mean
  // that there is a font to draw with.
  ASSERT_NE(world.m_pMainFont, nullptr);
  EXPECT_NE(LastError().find(u"Missing file: "), std::u16string::npos);
  EXPECT_NE(LastError().find(u"MAIN_FONT_TTF_FILE_PATH"), std::u16string::npos);
}

TEST_F(ManagedWorldFontTest, ForcedCharsetBuildsTheCharsetFontAndMissingStreamFails) {
  world.m_sourceSelector = 0x4004;
  EXPECT_EQ(world.LoadFont(1), RESULT_FAILED);
  // The argument 1 asks for the charset font, but the kind stored is 2, and it is stored even
  // though the stream could not be loaded.
  EXPECT_EQ(world.m_fontKind, 2);
  EXPECT_NE(dynamic_cast<CTarnelFontEx*>(world.m_pMainFont), nullptr);
}

// Kinds other than embedded, archive and loose file load nothing and succeed.
TEST_F(ManagedWorldFontTest, OtherSourceKindsLoadNothing) {
  // 3 and 5 would match if kinds were tested as bits (1 | 2 and 1 | 4); they are compared as whole
  // values, so these load nothing.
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
    // The message names the default and not the key K, because with no store the default is the
    // name looked for.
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
    // A full path for the loose file, and for the archive the entry name exactly as it was added
    // above.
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

// A .glyph table and its page baked from DejaVu, found as loose files by their default names.
TEST_F(ManagedWorldFontTest, GlyphFontLoadsItsTableAndPageFromLooseFiles) {
  const std::string dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  ASSERT_TRUE(std::filesystem::exists(dejaVu)) << "fonts-dejavu-core is needed";
  TempFolder folder;
  const std::string copy = folder.File("DejaVuSans.ttf");
  std::filesystem::copy_file(dejaVu, copy);
  CTarnelFont baker(&Data());
  ASSERT_EQ(baker.MakeGlyphFileFromTTF(ToUtf16(copy).c_str(), 30, 3), RESULT_OK);
  std::string stem;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    // The file name holds a page height that the test does not know, so the folder is searched.
    // Cutting the 6 characters of ".glyph" leaves the stem that the .png shares.
    if (entry.path().extension() == ".glyph") stem = entry.path().string().substr(0, entry.path().string().size() - 6);
  }
  ASSERT_FALSE(stem.empty());
  Script().texturesDecode = true;
  CTarnelFont font(&Data());
  ASSERT_EQ(font.Create(kFontScreenObject, 1024), RESULT_OK);
  ASSERT_EQ(AutoLoadFontGlyphFromParam(4, &font, nullptr, u"MAIN_FONT", u"T", ToUtf16(stem + ".png").c_str(),
                                       u"MAIN_FONT", u"G", ToUtf16(stem + ".glyph").c_str(), &Data()),
            RESULT_OK);
  ASSERT_NE(font.GetFontInfo(), nullptr);
  EXPECT_EQ(font.GetFontInfo()->referenceSize, 30);
  ASSERT_NE(font.GetPageTexture(0), nullptr);
  EXPECT_TRUE(font.GetPageTexture(0)->HasSize());
  EXPECT_GT(font.MeasureText(u"Pelago", 1.0f, 1.0f).x, 0.0f);
  font.Release();
  baker.Release();
}

// A charset font baked from Noto CJK, stream and page pictures in the main archive: the pages of the
// chosen language get their textures, the others give theirs back.
TEST_F(ManagedWorldFontTest, CharsetPagesFollowTheLanguagesCharsetMask) {
  const char* const noto = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  ASSERT_TRUE(std::filesystem::exists(noto)) << "fonts-noto-cjk is needed";
  // jp gets 5 + 86 characters, the five of the word coming a second time with the range; ko gets 2
  // + 200 that all differ. No character is in both, so the two languages need different glyphs.
  std::u16string jp = u"\u3053\u3093\u306b\u3061\u306f", ko = u"\uc548\ub155";
  for (char16_t c = 0x3041; c <= 0x3096; ++c) jp += c;
  for (char16_t c = 0xAC00; c < 0xAC00 + 200; ++c) ko += c;
  // The charset masks of the language table: jp 0x4, ko 0x10.
  const std::vector<fontbake::CharsetLanguage> languages = {{0x4, {jp}}, {0x10, {ko}}};
  TempFolder folder;
  fontbake::CharsetFont baked;
  std::string error;
  ASSERT_TRUE(fontbake::BakeCharset(noto, languages, 24, 2, folder.path(), &baked, &error)) << error;
  // With a single page both languages would share it, and a change of language would move no
  // texture.
  ASSERT_GE(baked.pages, 2u);

  pak::PakWriter writer(kBuildScrambleKey);
  ASSERT_TRUE(writer.AddEntry("cjk.font", baked.stream, &error)) << error;
  for (uint32_t page = 0; page < baked.pages; ++page) {
    // The name is the one the baker wrote. Under pages/ it matches the texture path setting, where
    // %d stands for the page number, as in pages/charset.1.png.
    const std::string name = "charset." + std::to_string(page) + ".png";
    ASSERT_TRUE(writer.AddEntry("pages/" + name, ReadFileBytes(folder.File(name)), &error)) << error;
  }
  ASSERT_TRUE(writer.WriteFile(folder.File("data.pak"), &error)) << error;
  ASSERT_EQ(PackerOpenArchive(&Data().mainArchive, ToUtf16(folder.File("data.pak")).c_str(), 0), RESULT_OK);
  Data().archiveLookup = FindPackerEntry;
  const std::string settings =
      "[MAIN_FONT]\nMAIN_FONT_CHARSET_FILE_PATH=cjk.font\nMAIN_FONT_CHARSET_TEXTURE_PATH=pages/charset.%d.png\n";
  CUtilsParameters store(reinterpret_cast<const uint8_t*>(settings.data()), static_cast<int32_t>(settings.size()));
  Data().gameParameters = &store;
  Script().texturesDecode = true;
  world.m_sourceSelector = 0x2002;

  ASSERT_EQ(world.LoadFont(1), RESULT_OK);
  auto* font = dynamic_cast<CTarnelFontEx*>(world.m_pMainFont);
  ASSERT_NE(font, nullptr);
  const auto pagesWith = [&](uint32_t mask) {
    std::vector<bool> loaded;
    for (uint32_t page = 0; page < font->GetTextureCount(); ++page) {
      C3DTexture* texture = font->GetPageTexture(page);
      // A page is wanted if its mask holds every bit of the language's: under ko, 0x10, a page
      // marked 0x4 must have no texture, while one marked 0x14 would keep it.
      const bool wanted = (font->GetPage(page)->charsetMask & mask) == mask;
      EXPECT_EQ(texture != nullptr && texture->HasSize(), wanted) << "page " << page << " mask " << mask;
      loaded.push_back(wanted);
    }
    return loaded;
  };
  ASSERT_EQ(world.LoadFontPages(5), RESULT_OK);  // jp
  const std::vector<bool> japanese = pagesWith(0x4);
  ASSERT_EQ(world.LoadFontPages(7), RESULT_OK);  // ko
  const std::vector<bool> korean = pagesWith(0x10);
  // If both languages used the same pages, the checks above could pass without any texture being
  // loaded or given back on the change.
  EXPECT_NE(japanese, korean);
  EXPECT_EQ(world.LoadFontPages(12), RESULT_FAILED);  // past the language table

  // Released here while the store and the archive are still there. The store is a local that is
  // gone before TearDown releases the world again, so the pointer to it is cleared too.
  world.Release();
  Data().gameParameters = nullptr;
  PackerCloseArchive(&Data().mainArchive);
}

TEST_F(ManagedWorldFontTest, PagesNeedTheCharsetFont) {
  // Fails first with no font at all, then with a TrueType one: LoadFont(0) finds no file but
  // leaves a font object behind, which is not a charset font.
  EXPECT_EQ(world.LoadFontPages(0), RESULT_FAILED);
  world.m_sourceSelector = 0x4004;
  world.LoadFont(0);
  EXPECT_EQ(world.LoadFontPages(0), RESULT_FAILED);
}

}  // namespace
}  // namespace test
