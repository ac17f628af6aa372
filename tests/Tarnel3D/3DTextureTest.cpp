// The texture's loaders through real decoded images, on the recording renderer's textures.
#include "Tarnel3D/3DTexture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsPacker.h"
#include "pakbuild/PakWriter.h"
#include "support/ExternalTool.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingScript.h"
#include "support/RecordingTexture.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"
#include "support/Text16.h"

namespace {

// Each test loads files from its own folder into a texture made by the recording renderer, which
// keeps the pixels it was given, so name, size and picture can be checked without a graphics
// device.
class TextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The script is shared by all tests and outlives the fixture, so it is reset here and again in
    // TearDown.
    test::ResetScript();
    test::Script().texturesDecode = true;
    // A 4 x 2 picture whose top row is red and bottom row blue, and a 2 x 2 one, both by ImageMagick.
    test::WriteFileBytes(folder.File("wide.ppm"),
                         test::NetpbmPicture(4, 2, 3, {255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0,  //
                                                       0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255}));
    ASSERT_TRUE(test::RunTool("convert", {folder.File("wide.ppm"), folder.File("wide.png")}));
    ASSERT_TRUE(test::RunTool("convert", {"-size", "2x2", "xc:#102030", "-type", "TrueColor", folder.File("small.jpg")}));
    // The cast holds because this renderer is the recording one; the texture starts without a
    // picture or a name.
    texture = static_cast<test::RecordingTexture*>(renderer->CreateTexture(0, 0));
  }
  void TearDown() override {
    PackerCloseArchive(&archive);
    // Release comes before the delete, while the renderer and the world it was built on still
    // exist.
    renderer->Release();
    delete renderer;
    test::ResetScript();
  }

  std::u16string Path(const std::string& name) const { return test::ToUtf16(folder.File(name)); }
  std::string Bytes(const std::string& name) const { return test::ReadFileBytes(folder.File(name)); }

  test::TempFolder folder;
  test::TestWorld world;
  // Members are initialised in the order they are declared, so this reference and the renderer
  // must stay below world.
  CWorldData& data = *world.GetWorldData();
  test::RecordingRenderer* renderer = new test::RecordingRenderer(world.GetWorldData());
  test::RecordingTexture* texture = nullptr;
  PackerEntry archive;
};

TEST_F(TextureTest, EachSourceKindLoadsThePictureUnderItsName) {
  // The device gets the rows bottom-up: the blue row first.
  const std::vector<uint8_t> wide = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255,
                                     255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0};
  const std::u16string path = Path("wide.png");
  struct {
    // Tells how much of the path the name loses: -1 leaves the bare file name, 0 the whole path,
    // and a positive length drops that many characters. Cutting at size - 6 leaves the last six of
    // "wide.png", which is "de.png".
    int32_t dataPathLength;
    std::u16string name;
  } const fileCases[] = {{-1, u"wide.png"}, {0, path}, {static_cast<int32_t>(path.size() - 6), u"de.png"}};
  for (const auto& c : fileCases) {
    data.dataPathLength = c.dataPathLength;
    // The same texture is loaded each time, so every pass also checks that the new name replaces
    // the last one.
    ASSERT_EQ(texture->LoadFromFile(path.c_str()), RESULT_OK);
    EXPECT_EQ(std::u16string(texture->GetName()), c.name);
    EXPECT_EQ(texture->GetWidth(), 4);
    EXPECT_EQ(texture->GetHeight(), 2);
    EXPECT_EQ(texture->GetBitsPerPixel(), 24);
    EXPECT_EQ(texture->pixels, wide);
  }

  // Undoes the cut that the last case left behind.
  data.dataPathLength = 0;
  pak::PakWriter writer(kBuildScrambleKey);
  ASSERT_TRUE(writer.AddEntry("pictures\\wide.png", Bytes("wide.png")));
  ASSERT_TRUE(writer.WriteFile(folder.File("data.pak")));
  ASSERT_EQ(PackerOpenArchive(&archive, Path("data.pak").c_str(), 0), RESULT_OK);
  ASSERT_EQ(FindPackerEntry(u"pictures\\wide.png", &archive), RESULT_OK);
  ASSERT_EQ(texture->LoadFromPacker(&archive), RESULT_OK);
  // The entry's name is kept whole, with its folder.
  EXPECT_EQ(std::u16string(texture->GetName()), u"pictures\\wide.png");
  EXPECT_EQ(texture->pixels, wide);

  const std::string jpeg = Bytes("small.jpg");
  const auto* bytes = reinterpret_cast<const uint8_t*>(jpeg.data());
  // The name does two jobs here: its extension selects the JPEG reader, and it becomes the
  // texture's name.
  ASSERT_EQ(texture->MakeFromAddress(bytes, static_cast<uint32_t>(jpeg.size()), u"small.jpg"), RESULT_OK);
  EXPECT_EQ(std::u16string(texture->GetName()), u"small.jpg");
  EXPECT_EQ(texture->GetWidth(), 2);
  // Without a name the picture loads and the previous name stays.
  ASSERT_EQ(texture->MakeFromAddress(bytes, static_cast<uint32_t>(jpeg.size()), nullptr), RESULT_OK);
  EXPECT_EQ(std::u16string(texture->GetName()), u"small.jpg");
  // A fresh texture has no earlier name to keep, so this separates keeping a name from making one
  // up.
  auto* unnamed = static_cast<test::RecordingTexture*>(renderer->CreateTexture(0, 0));
  ASSERT_EQ(unnamed->MakeFromAddress(bytes, static_cast<uint32_t>(jpeg.size()), nullptr), RESULT_OK);
  EXPECT_EQ(unnamed->GetName(), nullptr);
  EXPECT_TRUE(unnamed->HasSize());
}

TEST_F(TextureTest, AFailedSecondLoadKeepsTheFirstPicture) {
  data.dataPathLength = -1;
  ASSERT_EQ(texture->LoadFromFile(Path("wide.png").c_str()), RESULT_OK);
  const std::vector<uint8_t> first = texture->pixels;
  // The signature and the IHDR chunk take 8 + 25 = 33 bytes, so 40 bytes keep a readable header
  // but no picture.
  test::WriteFileBytes(folder.File("broken.png"), Bytes("wide.png").substr(0, 40));
  // Drops the calls recorded by the first load, so that the count below covers the failing loads
  // only.
  test::TakeCalls();
  for (const char* bad : {"broken.png", "missing.png", "wide.jpeg"}) {
    EXPECT_EQ(texture->LoadFromFile(Path(bad).c_str()), RESULT_FAILED) << bad;
  }
  // The old device texture may be released only once a new picture has been decoded; releasing it
  // earlier would lose it on a bad file.
  EXPECT_EQ(test::CountCalls("Texture.Release"), 0u);
  EXPECT_EQ(std::u16string(texture->GetName()), u"wide.png");
  EXPECT_EQ(texture->GetWidth(), 4);
  EXPECT_EQ(texture->pixels, first);

  // A second picture replaces the size and the name.
  ASSERT_EQ(texture->LoadFromFile(Path("small.jpg").c_str()), RESULT_OK);
  EXPECT_EQ(std::u16string(texture->GetName()), u"small.jpg");
  EXPECT_EQ(texture->GetWidth(), 2);
  EXPECT_EQ(texture->GetHeight(), 2);
}

TEST_F(TextureTest, ADeviceTextureThatCannotBeMadeLeavesTheTextureEmpty) {
  ASSERT_EQ(texture->LoadFromFile(Path("wide.png").c_str()), RESULT_OK);
  // Decoding still succeeds and the failure comes at the device step, by which time the old
  // picture is gone. That is why the texture ends up empty here, while a failed decode keeps its
  // picture.
  test::Script().textureLoad = RESULT_FAILED;
  EXPECT_EQ(texture->LoadFromFile(Path("small.jpg").c_str()), RESULT_FAILED);
  EXPECT_FALSE(texture->HasSize());
}

TEST_F(TextureTest, TheDecodedImagesDownscaleShiftIsKept) {
  data.downscaleShift = 1;
  // The shift is applied only when both maxima are known powers of two; 1024 is large enough to
  // cause no further shrinking.
  data.maxTextureWidth = 1024;
  data.maxTextureHeight = 1024;
  ASSERT_EQ(texture->LoadFromFile(Path("wide.png").c_str()), RESULT_OK);
  // A shift of 1 halves both sides, 4 x 2 to 2 x 1.
  EXPECT_EQ(texture->GetWidth(), 2);
  EXPECT_EQ(texture->GetHeight(), 1);
  EXPECT_EQ(texture->GetDownscaleShift(), 1);
  // The blue and red rows meet in one.
  EXPECT_EQ(texture->pixels, (std::vector<uint8_t>{127, 0, 127, 127, 0, 127}));
}

TEST_F(TextureTest, TheCacheHandsOutDecodedTexturesByRelativeName) {
  data.dataPathLength = -1;
  C3DTexture* first = renderer->GetTextureFromFile(kTextureShareable, 5, Path("wide.png").c_str());
  ASSERT_NE(first, nullptr);
  // The same pointer shows that the second request was served from the cache and not by another
  // load.
  EXPECT_EQ(renderer->GetTextureFromFile(kTextureShareable, 5, Path("wide.png").c_str()), first);
  EXPECT_EQ(renderer->GetTextureFromFile(kTextureShareable, 5, Path("missing.png").c_str()), nullptr);
  // The failed request in between must leave the cached texture intact.
  EXPECT_EQ(first->GetWidth(), 4);
}

}  // namespace
