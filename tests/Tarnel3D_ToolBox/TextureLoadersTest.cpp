/*
 * Runs the texture loading helpers against one small world whose files exist both in an archive
 * and loose in a temporary data folder. A kind number picks the source, and the FromParam variants
 * first turn a section and key of the parameter store into a file name. Recording textures note
 * what was loaded, so no renderer is needed, and failures are read from the world's lastError
 * text. Further tests cover localized file names and the existence checks that use the same kinds.
 */
#include "Textures/TextureLoaders.h"

#include <gtest/gtest.h>

#include <string>

#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsParameters.h"
#include "TarnelUtils/UtilsString.h"
#include "pakbuild/PakWriter.h"
#include "support/RecordingScript.h"
#include "support/RecordingTexture.h"
#include "support/TempFolder.h"
#include "support/TestManagedWorld.h"
#include "support/Text16.h"

namespace {

const char kStoreText[] = "[UI]\nMENU=menu.png\nEMPTY=\n";

class TextureLoadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetScript();
    pak::PakWriter archive(kBuildScrambleKey);
    // None of these contents is a picture. Loads still succeed with them until a test turns on
    // texturesDecode in the script.
    ASSERT_TRUE(archive.AddEntry("menu.png", "not a picture"));
    ASSERT_TRUE(archive.AddEntry("default.png", "not a picture either"));
    ASSERT_TRUE(archive.WriteFile(folder.File("main.pak")));
    ASSERT_EQ(world.SetParameters(nullptr, nullptr, nullptr, test::ToUtf16(folder.File("main.pak")).c_str(), 0,
                                  FindPackerEntry, nullptr),
              RESULT_OK);
    // The path ends in a slash because file names are appended to it directly, and dataPathLength
    // has to match the copied text.
    const std::u16string dataFolder = test::ToUtf16(folder.path() + "/");
    StringCopy(Data()->dataPath, kWorldTextUnits, dataFolder.c_str());
    Data()->dataPathLength = static_cast<int32_t>(dataFolder.size());
    test::WriteFileBytes(folder.File("menu.png"), "loose bytes");
    test::WriteFileBytes(folder.File("default.png"), "loose bytes");
  }
  void TearDown() override {
    world.Release();
    test::ResetScript();
  }

  CWorldData* Data() { return world.GetWorldData(); }
  std::string LastError() { return test::ToUtf8(Data()->lastError); }
  std::string Name(const test::RecordingTexture& texture) {
    return texture.GetName() != nullptr ? test::ToUtf8(texture.GetName()) : "";
  }

  // Declared first and so destroyed last: the folder with the archive outlives the world that uses
  // it.
  test::TempFolder folder;
  test::TestManagedWorld world;
  // The size leaves out the literal's terminating zero, which is not part of the store's text.
  CUtilsParameters store{reinterpret_cast<const uint8_t*>(kStoreText), static_cast<int32_t>(sizeof kStoreText - 1)};
};

TEST_F(TextureLoadersTest, ParameterNamesComeFromTheArchiveOrTheDataFolderWithTheDefaultForMissingKeys) {
  struct Case {
    // Kind 2 reads the archive and kind 4 the data folder. Kind 1, used further down, asks the
    // embedded lookup.
    uint8_t kind;
    const char16_t* key;
    // The recorded name carries no folder, even for kind 4, where the path is built from the data
    // folder.
    std::string loaded;
  } cases[] = {
      {2, u"MENU", "menu.png"},
      {2, u"NO_SUCH_KEY", "default.png"},
      {4, u"MENU", "menu.png"},
      {4, u"NO_SUCH_KEY", "default.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " key " << test::ToUtf8(c.key));
    test::RecordingTexture texture(Data());
    EXPECT_EQ(AutoLoadTextureFromParam(c.kind, &texture, u"UI", c.key, u"default.png", &store, Data()), RESULT_OK);
    EXPECT_EQ(Name(texture), c.loaded);
  }
}

TEST_F(TextureLoadersTest, KindsThatSelectNoSourceLoadNothingAndSucceed) {
  for (const uint8_t kind : {0, 3, 8}) {
    test::RecordingTexture texture(Data());
    EXPECT_EQ(AutoLoadTexture(kind, &texture, u"menu.png", Data()), RESULT_OK);
    EXPECT_EQ(AutoLoadTextureFromParam(kind, &texture, u"UI", u"MENU", u"x.png", &store, Data()), RESULT_OK);
    // The Ex variant returns the texture itself, so null is its normal answer when no source is
    // selected. Only lastError tells this from a failure: it stays empty here.
    EXPECT_EQ(AutoLoadTextureFromParamEx(kind, 1, 82, u"UI", u"MENU", u"x.png", &store, Data()), nullptr);
    EXPECT_EQ(test::CountCalls("Texture.Load"), 0u);
    EXPECT_EQ(LastError(), "");
  }
}

TEST_F(TextureLoadersTest, MissingAndUndecodableFilesFailAlikeWithTheNameShown) {
  const std::string dataFolder = folder.path() + "/";
  test::RecordingTexture texture(Data());
  EXPECT_EQ(AutoLoadTextureFromParam(2, &texture, u"UI", u"NONE", u"absent.png", &store, Data()), RESULT_FAILED);
  EXPECT_EQ(LastError(), "Missing file: absent.png");
  // Embedded data without a lookup is missing too.
  EXPECT_EQ(AutoLoadTexture(1, &texture, u"menu.png", Data()), RESULT_FAILED);
  EXPECT_EQ(LastError(), "Missing file: menu.png");

  // Loose files are only found out by reading them.
  test::Script().texturesDecode = true;
  EXPECT_EQ(AutoLoadTextureFromParam(4, &texture, u"UI", u"NONE", u"absent.png", &store, Data()), RESULT_FAILED);
  EXPECT_EQ(LastError(), "Missing file: " + dataFolder + "absent.png");
  // The plain loader shows its name argument, without the data folder.
  EXPECT_EQ(AutoLoadTexture(4, &texture, u"absent.png", Data()), RESULT_FAILED);
  EXPECT_EQ(LastError(), "Missing file: absent.png");
  Data()->lastError[0] = 0;
  EXPECT_EQ(AutoLoadTextureFromParam(2, &texture, u"UI", u"MENU", u"x.png", &store, Data()), RESULT_FAILED);
  EXPECT_EQ(LastError(), "Missing file: menu.png");
  // The next expected message equals the one just checked. Without this reset, a load that wrote
  // no message would still pass.
  Data()->lastError[0] = 0;
  EXPECT_EQ(AutoLoadTexture(4, &texture, u"menu.png", Data()), RESULT_FAILED);
  EXPECT_EQ(LastError(), "Missing file: menu.png");
}

TEST_F(TextureLoadersTest, EmbeddedTexturesGoThroughTheLookup) {
  static const uint8_t bytes[] = {1, 2, 3};
  // The lambda captures nothing and can use bytes only because that array is static, which also
  // keeps the data alive after the lookup returns.
  Data()->embeddedLookup = [](const char16_t* name, EmbeddedData* result) -> TResult {
    if (std::u16string(name) != u"menu.png") return RESULT_FAILED;
    *result = EmbeddedData{sizeof bytes, bytes};
    return RESULT_OK;
  };
  test::RecordingTexture texture(Data());
  EXPECT_EQ(AutoLoadTextureFromParam(1, &texture, u"UI", u"MENU", u"x.png", &store, Data()), RESULT_OK);
  EXPECT_EQ(Name(texture), "menu.png");
  EXPECT_EQ(FileExistsBySource(1, u"menu.png", Data()), RESULT_OK);
  EXPECT_EQ(FileExistsBySource(1, u"other.png", Data()), RESULT_FAILED);
}

TEST_F(TextureLoadersTest, LocalizedFileNames) {
  struct Case {
    const char16_t* name;
    int32_t language;
    // Counted in 16-bit units with the terminator. "menu.en.png" has 11 characters, so 12 is just
    // enough and 11 fails.
    size_t capacity;
    TResult result;
    // The language code goes in before the last dot of the whole string, even if that dot lies in
    // a folder name: "a.b/name" becomes "a.fr.b/name". A name with no dot fails, and so does an
    // index outside the language table, such as -1 or 12.
    std::string out;
  } cases[] = {
      {u"menu.png", 1, kTextureNameUnits, RESULT_OK, "menu.fr.png"},
      {u"ui/menu.big.png", 5, kTextureNameUnits, RESULT_OK, "ui/menu.big.jp.png"},
      {u"a.b/name", 1, kTextureNameUnits, RESULT_OK, "a.fr.b/name"},
      {u"name", 1, kTextureNameUnits, RESULT_FAILED, "untouched"},
      {u"menu.png", 12, kTextureNameUnits, RESULT_FAILED, "untouched"},
      {u"menu.png", -1, kTextureNameUnits, RESULT_FAILED, "untouched"},
      {u"menu.png", 0, 12, RESULT_OK, "menu.en.png"},
      {u"menu.png", 0, 11, RESULT_FAILED, "untouched"},  // would not fit
      {u"x.0123456789012345678901234567890", 0, kTextureNameUnits, RESULT_FAILED, "untouched"},  // 32-unit extension
      {u"x.012345678901234567890123456789", 0, kTextureNameUnits, RESULT_OK, "x.en.012345678901234567890123456789"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(test::ToUtf8(c.name) + " " + std::to_string(c.language) + " " + std::to_string(c.capacity));
    char16_t out[kTextureNameUnits];
    // The marker text proves that a failed call writes nothing to the buffer, not even a
    // terminator.
    StringCopy(out, kTextureNameUnits, u"untouched");
    EXPECT_EQ(MakeLocalizedFileName(c.name, c.language, out, c.capacity), c.result);
    EXPECT_EQ(test::ToUtf8(out), c.out);
  }
}

TEST_F(TextureLoadersTest, ExistenceBySource) {
  // An empty file is enough, since the check asks only whether the file is there and not what it
  // holds.
  test::WriteFileBytes(folder.File("anything.bin"), "");
  EXPECT_EQ(FileExistsBySource(4, u"anything.bin", Data()), RESULT_OK);
  EXPECT_EQ(FileExistsBySource(4, u"absent.bin", Data()), RESULT_FAILED);
  EXPECT_EQ(FileExistsBySource(2, u"menu.png", Data()), RESULT_OK);
  EXPECT_EQ(FileExistsBySource(2, u"absent.png", Data()), RESULT_FAILED);
  // Kind 3 selects no source, so nothing can be missing and the answer is success even for an
  // absent name.
  EXPECT_EQ(FileExistsBySource(3, u"absent.png", Data()), RESULT_OK);
  EXPECT_EQ(ParamFileExistsBySource(2, u"UI", u"MENU", u"", &store, Data()), RESULT_OK);
  EXPECT_EQ(ParamFileExistsBySource(4, u"UI", u"MENU", u"", &store, Data()), RESULT_OK);
  // An empty value with an empty default: nothing for the archive, the bare data folder for files.
  for (const uint8_t kind : {1, 2, 4}) {
    EXPECT_EQ(ParamFileExistsBySource(kind, u"UI", u"EMPTY", u"", &store, Data()), RESULT_FAILED) << int(kind);
  }
  // With no source selected, even an empty name passes, unlike the three kinds above.
  EXPECT_EQ(ParamFileExistsBySource(0, u"UI", u"EMPTY", u"", &store, Data()), RESULT_OK);
}

}  // namespace
