// The decoded image's own rules on hand-made data: reader choice, TGA packets, the raw size, the
// size test and fitting, and the failures that set the world's last result.
#include "Tarnel3D/3DTextureRaw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsMemory.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"
#include "support/Text16.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An 18-byte TGA header of the given image type.
Bytes TgaHeader(uint8_t type, uint16_t width, uint16_t height, uint8_t depth) {
  return {0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
          static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), depth, 0};
}

// An uncompressed 24-bit TGA whose pixel (x, y) in stored order has blue x, green y, red 10x + y.
Bytes PlainTga(uint16_t width, uint16_t height) {
  Bytes tga = TgaHeader(2, width, height, 24);
  for (uint16_t y = 0; y < height; ++y) {
    for (uint16_t x = 0; x < width; ++x) {
      tga.insert(tga.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(10 * x + y)});
    }
  }
  return tga;
}

class TextureRawTest : public ::testing::Test {
 protected:
  void TearDown() override { MemoryFailNthAllocation(0); }

  TResult Decode(const Bytes& bytes, const char16_t* name) {
    image.Release();
    return image.MakeFromAddress(bytes.data(), static_cast<int32_t>(bytes.size()), name);
  }
  std::vector<int> Pixels() const {
    const size_t size = static_cast<size_t>(image.GetWidth()) * image.GetHeight() * image.GetBitsPerPixel() / 8;
    return std::vector<int>(image.GetPixels(), image.GetPixels() + size);
  }

  test::TestWorld world;
  CWorldData& data = *world.GetWorldData();
  C3DTextureRaw image{world.GetWorldData()};
};

TEST_F(TextureRawTest, TheExtensionChoosesTheReader) {
  const Bytes tga = PlainTga(2, 2);
  EXPECT_EQ(Decode(tga, u"pictures\\A.TGA"), RESULT_OK);
  EXPECT_EQ(image.GetBitsPerPixel(), 24);
  for (const char16_t* name : {u"a.jpeg", u"a.png", u"a", u"dir.tga\\a"}) EXPECT_EQ(Decode(tga, name), RESULT_FAILED);
  EXPECT_EQ(image.GetPixels(), nullptr);
  // Without a name the data's own kind decides.
  EXPECT_EQ(Decode(tga, nullptr), RESULT_OK);
  EXPECT_EQ(image.GetWidth(), 2);
  EXPECT_EQ(Decode(Bytes(196608, 1), nullptr), RESULT_OK);
  EXPECT_EQ(image.GetWidth(), 256);
  EXPECT_EQ(Decode({0x89, 'P', 'N', 'G'}, nullptr), RESULT_FAILED);
  image.Release();
}

TEST_F(TextureRawTest, TgaSwapsRedAndBlueAndKeepsTheStoredRowOrder) {
  ASSERT_EQ(Decode(PlainTga(2, 2), u"a.tga"), RESULT_OK);
  // Stored row 0 first: (x 0, y 0), (x 1, y 0), then row 1.
  EXPECT_EQ(Pixels(), (std::vector<int>{0, 0, 0, 10, 0, 1, 1, 1, 0, 11, 1, 1}));
  image.Release();
}

TEST_F(TextureRawTest, RunLengthPacketsMustEndExactlyAtTheImagesEnd) {
  // 2 x 2 pixels of 24 bits: a run of 3 and a literal of 1 fill it; trailing bytes are ignored.
  Bytes exact = TgaHeader(10, 2, 2, 24);
  exact.insert(exact.end(), {0x82, 1, 2, 3, 0x00, 4, 5, 6, 0xEE, 0xEE});
  ASSERT_EQ(Decode(exact, u"a.tga"), RESULT_OK);
  EXPECT_EQ(Pixels(), (std::vector<int>{3, 2, 1, 3, 2, 1, 3, 2, 1, 6, 5, 4}));
  image.Release();

  // A last run of 2 where only 1 pixel is left.
  Bytes over = TgaHeader(10, 2, 2, 24);
  over.insert(over.end(), {0x82, 1, 2, 3, 0x81, 4, 5, 6});
  EXPECT_EQ(Decode(over, u"a.tga"), RESULT_FAILED);
  // The data ending inside a packet.
  Bytes shortData = TgaHeader(10, 2, 2, 24);
  shortData.insert(shortData.end(), {0x01, 1, 2, 3, 4});
  EXPECT_EQ(Decode(shortData, u"a.tga"), RESULT_FAILED);
  EXPECT_EQ(image.GetPixels(), nullptr);
}

TEST_F(TextureRawTest, BadTgaHeadersFail) {
  Bytes colourMap = PlainTga(2, 2);
  colourMap[1] = 1;
  Bytes identifier = PlainTga(2, 2);
  identifier[0] = 1;
  Bytes depth = PlainTga(2, 2);
  depth[16] = 16;
  Bytes cut = PlainTga(2, 2);
  cut.pop_back();
  const Bytes cases[] = {colourMap, identifier, depth, TgaHeader(2, 0, 2, 24), TgaHeader(2, 2, 0, 24), cut};
  for (const Bytes& bytes : cases) EXPECT_EQ(Decode(bytes, u"a.tga"), RESULT_FAILED);
  // A header that claims 16 GiB is refused before anything is allocated for it.
  MemoryFailNthAllocation(1);
  EXPECT_EQ(Decode(TgaHeader(2, 65535, 65535, 32), u"a.tga"), RESULT_FAILED);
  EXPECT_EQ(MemoryAllocationsSinceSwitch(), 0u);
}

TEST_F(TextureRawTest, RawImagesMustBeExactly256By256By3Bytes) {
  Bytes raw(196608);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i * 7);
  ASSERT_EQ(Decode(raw, u"a.RAW"), RESULT_OK);
  EXPECT_EQ(image.GetWidth(), 256);
  EXPECT_EQ(image.GetHeight(), 256);
  EXPECT_EQ(image.GetBitsPerPixel(), 24);
  EXPECT_EQ(image.GetPixels()[196607], static_cast<uint8_t>(196607 * 7));
  image.Release();
  raw.pop_back();
  EXPECT_EQ(Decode(raw, u"a.raw"), RESULT_FAILED);
  raw.resize(196609);
  EXPECT_EQ(Decode(raw, u"a.raw"), RESULT_FAILED);
}

TEST_F(TextureRawTest, PowerOfTwoRequiredRefusesOtherSidesAndFailedReads) {
  data.powerOfTwoRequired = 1;
  data.lastResult = RESULT_OK;
  EXPECT_EQ(Decode(PlainTga(4, 2), u"a.tga"), RESULT_OK);
  image.Release();
  EXPECT_EQ(Decode(PlainTga(3, 2), u"a.tga"), RESULT_MEMORY_IMAGE_NOT_POWER_OF_TWO);
  EXPECT_EQ(data.lastResult, RESULT_MEMORY_IMAGE_NOT_POWER_OF_TWO);
  EXPECT_EQ(image.GetPixels(), nullptr);
  // A read that failed leaves the image empty, which fails the test too.
  EXPECT_EQ(Decode(PlainTga(4, 2), u"a.jpeg"), RESULT_MEMORY_IMAGE_NOT_POWER_OF_TWO);

  test::TempFolder folder;
  const Bytes tga = PlainTga(3, 2);
  test::WriteFileBytes(folder.File("a.tga"), std::string(tga.begin(), tga.end()));
  data.lastResult = RESULT_OK;
  EXPECT_EQ(image.LoadFromFile(test::ToUtf16(folder.File("a.tga")).c_str()), RESULT_IMAGE_NOT_POWER_OF_TWO);
  EXPECT_EQ(data.lastResult, RESULT_IMAGE_NOT_POWER_OF_TWO);
  EXPECT_EQ(image.LoadFromFile(test::ToUtf16(folder.File("missing.tga")).c_str()), RESULT_FILE_MISSING);
  EXPECT_EQ(data.lastResult, RESULT_FILE_MISSING);
}

TEST_F(TextureRawTest, FittingAveragesBlocksRoundedDown) {
  // 4 x 4 to 2 x 2: output (row i, column j) is the mean of source rows 2i, 2i + 1 and columns
  // 2j, 2j + 1. Blue is x, green y, red 10x + y (stored order), so for the block at (0, 0):
  // red (0 + 1 + 10 + 11) / 4 = 5, green (0 + 1 + 0 + 1) / 4 = 0, blue (0 + 0 + 1 + 1) / 4 = 0.
  data.maxTextureWidth = 2;
  data.maxTextureHeight = 2;
  ASSERT_EQ(Decode(PlainTga(4, 4), u"a.tga"), RESULT_OK);
  EXPECT_EQ(image.GetWidth(), 2);
  EXPECT_EQ(image.GetHeight(), 2);
  EXPECT_EQ(image.GetDownscaleShift(), 0);
  EXPECT_EQ(Pixels(), (std::vector<int>{5, 0, 0, 25, 0, 2, 7, 2, 0, 27, 2, 2}));
  image.Release();
}

struct FitCase {
  uint16_t width, height;
  uint8_t shift;
  uint32_t maxWidth, maxHeight;
  uint16_t fittedWidth, fittedHeight;
  uint8_t shiftField;
};

TEST_F(TextureRawTest, FittingRules) {
  const FitCase cases[] = {
      {4, 4, 1, 1024, 1024, 2, 2, 1},  // the shift alone
      {8, 4, 1, 2, 1024, 2, 2, 1},     // the shift, then the maximum
      {4, 1, 2, 1024, 1024, 1, 1, 2},  // never a side of 0
      {4, 4, 40, 1024, 1024, 1, 1, 40},
      {4, 4, 1, 0, 1024, 4, 4, 0},  // no known maximum: no fitting, no shift
      {6, 4, 1, 2, 2, 6, 4, 0},     // only power-of-two images
      {4, 4, 0, 3, 2, 4, 4, 0},     // only against power-of-two maxima
      {4, 4, 0, 8, 8, 4, 4, 0},
  };
  for (const FitCase& c : cases) {
    data.downscaleShift = c.shift;
    data.maxTextureWidth = c.maxWidth;
    data.maxTextureHeight = c.maxHeight;
    C3DTextureRaw fitted(&data);
    ASSERT_EQ(fitted.MakeFromAddress(PlainTga(c.width, c.height).data(),
                                     static_cast<int32_t>(PlainTga(c.width, c.height).size()), u"a.tga"),
              RESULT_OK);
    EXPECT_EQ(fitted.GetWidth(), c.fittedWidth) << c.width << "x" << c.height << " shift " << int(c.shift);
    EXPECT_EQ(fitted.GetHeight(), c.fittedHeight) << c.width << "x" << c.height << " shift " << int(c.shift);
    EXPECT_EQ(fitted.GetDownscaleShift(), c.shiftField);
    fitted.Release();
  }
}

TEST_F(TextureRawTest, OutOfMemoryIsReportedAndFittingThatCannotAllocateFails) {
  data.lastResult = RESULT_OK;
  MemoryFailNthAllocation(1);
  EXPECT_EQ(Decode(PlainTga(4, 4), u"a.tga"), RESULT_OUT_OF_MEMORY);
  EXPECT_EQ(data.lastResult, RESULT_OUT_OF_MEMORY);

  data.lastResult = RESULT_OK;
  data.maxTextureWidth = 2;
  data.maxTextureHeight = 2;
  MemoryFailNthAllocation(2);  // the fitted block
  EXPECT_EQ(Decode(PlainTga(4, 4), u"a.tga"), RESULT_FAILED);
  EXPECT_EQ(data.lastResult, RESULT_OK);
  EXPECT_EQ(image.GetPixels(), nullptr);
}

TEST_F(TextureRawTest, SavingNeedsAPngNameAndAFolderToWriteIn) {
  uint8_t pixels[2 * 2 * 3] = {};
  image.Attach(2, 2, 24, pixels);
  test::TempFolder folder;
  EXPECT_EQ(image.SaveToFile(test::ToUtf16(folder.File("a.jpg")).c_str()), RESULT_FAILED);
  data.lastResult = RESULT_OK;
  EXPECT_EQ(image.SaveToFile(test::ToUtf16(folder.File("missing/a.png")).c_str()), RESULT_PNG_WRITE_FAILED);
  EXPECT_EQ(data.lastResult, RESULT_PNG_WRITE_FAILED);
  EXPECT_EQ(image.SaveToFile(test::ToUtf16(folder.File("a.png")).c_str()), RESULT_OK);
  // A pixel size that no PNG layout has.
  image.Attach(2, 2, 4, pixels);
  EXPECT_EQ(image.SaveToFile(test::ToUtf16(folder.File("b.png")).c_str()), RESULT_FAILED);
}

}  // namespace
