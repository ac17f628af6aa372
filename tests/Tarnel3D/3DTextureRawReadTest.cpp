// The image readers on files made by ImageMagick, whose own decoding of each file gives the
// expected pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Tarnel3D/3DTextureRaw.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsPacker.h"
#include "pakbuild/PakWriter.h"
#include "support/ExternalTool.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"
#include "support/Text16.h"

namespace {

using Bytes = std::vector<unsigned char>;

// How the file's rows land in memory.
enum class Rows {
  // With a height of 8, memory row 0 holds the picture's row 7 and memory row 7 its row 0.
  FirstLast,  // PNG, JPEG: the file's first row is the last memory row
  FileOrder,  // TGA, raw: the file's first stored row is memory row 0
};

// One row drives both halves of the work: the source, the options and the prefix shape the convert
// command in SetUpTestSuite, and the remaining fields are what ExpectPixels demands of the decoded
// image.
struct ImageCase {
  const char* file;
  // Picks the branch of SourcePixels and the source format, so it describes the input of convert
  // and not what the reader returns; bitsPerPixel does that.
  int sourceChannels;  // 1 grey, 3 RGB, 4 RGBA
  int width, height;
  std::vector<std::string> convert;  // options between the source and the output
  // Joined directly in front of the output path, where it overrides the coder that the extension
  // would choose.
  const char* prefix;                // output coder prefix ("PNG8:"), or ""
  // Must agree with dump, 8 for gray, 24 for rgb and 32 for rgba, because ExpectPixels derives the
  // size of the dump from it.
  int bitsPerPixel;
  const char* dump;  // ImageMagick's raw coder that dumps the expected pixels, top row first
  Rows rows;
};

// Each name doubles as the archive entry's name, and its extension tells the readers the format,
// so names must be unique and keep their extension. Widths and heights differ except for
// block.raw, whose reader accepts one size only; a swap of the two sides would show in the other
// cases.
const ImageCase kCases[] = {
    {"palette.png", 4, 16, 8, {}, "PNG8:", 32, "rgba", Rows::FirstLast},
    {"grey1.png", 1, 16, 8, {"-define", "png:color-type=0", "-define", "png:bit-depth=1"}, "", 8, "gray", Rows::FirstLast},
    {"grey2.png", 1, 16, 8, {"-define", "png:color-type=0", "-define", "png:bit-depth=2"}, "", 8, "gray", Rows::FirstLast},
    {"grey4.png", 1, 16, 8, {"-define", "png:color-type=0", "-define", "png:bit-depth=4"}, "", 8, "gray", Rows::FirstLast},
    {"grey8.png", 1, 16, 8, {"-define", "png:color-type=0", "-define", "png:bit-depth=8"}, "", 8, "gray", Rows::FirstLast},
    {"greysixteen.png", 1, 16, 8, {"-depth", "16", "-define", "png:color-type=0", "-define", "png:bit-depth=16"}, "",
     8, "gray", Rows::FirstLast},
    {"rgbsixteen.png", 3, 16, 8, {"-define", "png:color-type=2", "-define", "png:bit-depth=16"}, "", 24, "rgb", Rows::FirstLast},
    {"interlaced.png", 3, 16, 8, {"-interlace", "PNG"}, "", 24, "rgb", Rows::FirstLast},
    {"baseline.jpg", 3, 32, 16, {"-quality", "90"}, "", 24, "rgb", Rows::FirstLast},
    {"progressive.jpg", 3, 32, 16, {"-quality", "90", "-interlace", "JPEG"}, "", 24, "rgb", Rows::FirstLast},
    {"greyscale.jpg", 1, 32, 16, {"-colorspace", "Gray"}, "", 8, "gray", Rows::FirstLast},
    {"plain.tga", 3, 16, 8, {"-type", "TrueColor", "-compress", "None"}, "", 24, "rgb", Rows::FileOrder},
    {"topdown.tga", 3, 16, 8, {"-type", "TrueColor", "-orient", "TopLeft", "-compress", "None"}, "", 24, "rgb",
     Rows::FileOrder},
    {"runs.tga", 3, 16, 8, {"-type", "TrueColor", "-compress", "RLE"}, "", 24, "rgb", Rows::FileOrder},
    {"alpharuns.tga", 4, 16, 8, {"-type", "TrueColorAlpha", "-compress", "RLE"}, "", 32, "rgba", Rows::FileOrder},
    {"block.raw", 3, 256, 256, {"-depth", "8"}, "rgb:", 24, "rgb", Rows::FileOrder},
};

// Smooth enough for JPEG, different in every row and column, with transparent columns and few
// colours for the palette file.
Bytes SourcePixels(int width, int height, int channels) {
  // Samples are appended top row first, without padding. Width and height must both be at least 2,
  // since the ramps divide by width - 1 and height - 1.
  Bytes pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (channels == 1) {
        // At width 16 the ramp climbs 17 per column, and every row shifts it by 37 with
        // wraparound: x = 15 gives 255 in row 0 and (255 + 37) & 0xFF = 36 in row 1.
        pixels.push_back(static_cast<unsigned char>((x * 255 / (width - 1) + y * 37) & 0xFF));
      } else if (channels == 3) {
        pixels.push_back(static_cast<unsigned char>(x * 255 / (width - 1)));
        pixels.push_back(static_cast<unsigned char>(y * 255 / (height - 1)));
        // Depends on both coordinates, so a row or column that lands in the wrong place also
        // changes this channel.
        pixels.push_back(static_cast<unsigned char>((x * 7 + y * 13) & 0xFF));
      } else {
        // The tone is constant over blocks of 4 x 2 pixels, which gives the run-length TGA runs to
        // pack. Six tones and two alpha values make at most 12 colours, well inside a 256-entry
        // palette.
        const int tone = (x / 4 + y / 2) % 6;
        pixels.push_back(static_cast<unsigned char>(tone * 40));
        pixels.push_back(static_cast<unsigned char>(255 - tone * 40));
        pixels.push_back(static_cast<unsigned char>(tone & 1 ? 200 : 30));
        // The transparent columns are what makes palette.png carry the tRNS chunk that
        // FixturesHaveTheKindsUnderTest looks for.
        pixels.push_back(x < 4 ? 0 : 255);
      }
    }
  }
  return pixels;
}

// The fixtures, made once for every test of the file.
class ImageFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new test::TempFolder();
    pak::PakWriter writer(kBuildScrambleKey);
    for (const ImageCase& c : kCases) {
      // PPM holds RGB only, so the grey and RGBA sources go into PAM, which can hold either.
      const std::string source = folder->File(std::string(c.file) + (c.sourceChannels == 3 ? ".ppm" : ".pam"));
      test::WriteFileBytes(source, test::NetpbmPicture(c.width, c.height, c.sourceChannels,
                                                       SourcePixels(c.width, c.height, c.sourceChannels)));
      std::vector<std::string> arguments = {source};
      arguments.insert(arguments.end(), c.convert.begin(), c.convert.end());
      arguments.push_back(c.prefix + folder->File(c.file));
      ASSERT_TRUE(test::RunTool("convert", arguments)) << c.file;
      // The archive gets the same bytes that lie in the folder, so one expected dump serves the
      // file, the entry and the memory read.
      ASSERT_TRUE(writer.AddEntry(c.file, test::ReadFileBytes(folder->File(c.file))));
    }
    // The readers must stop at their entry's end, whatever follows it.
    ASSERT_TRUE(writer.AddEntry("zz.trailing", std::string(5000, '\xFF')));
    ASSERT_TRUE(writer.WriteFile(folder->File("images.pak")));
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }

  // With the size rule on, a failed read would report the power-of-two result and overwrite the
  // world's last result, while the broken-file test expects RESULT_FAILED and an untouched world.
  void SetUp() override { world.GetWorldData()->powerOfTwoRequired = 0; }
  // Runs after every test, also those that never opened an archive.
  void TearDown() override { PackerCloseArchive(&archive); }

  static std::u16string Path(const std::string& name) { return test::ToUtf16(folder->File(name)); }

  // ImageMagick's own pixels of the file, top row first.
  static std::string Expected(const ImageCase& c) {
    // A raw file has no header, so its bytes are already the pixels, and ImageMagick could not
    // read it back without being told its size.
    if (std::string(c.file).ends_with(".raw")) return test::ReadFileBytes(folder->File(c.file));
    const std::string dump = folder->File(std::string(c.file) + ".dump");
    // The depth option brings the sixteen-bit files down to one byte per sample, the form in which
    // the reader delivers them.
    EXPECT_TRUE(test::RunTool("convert", {folder->File(c.file), "-depth", "8", std::string(c.dump) + ":" + dump}));
    return test::ReadFileBytes(dump);
  }

  // Which row of ImageMagick's dump memory row i holds. ImageMagick dumps a TGA's rows in the
  // order they are stored, whatever its descriptor says, as the reader keeps them.
  static int DumpRow(const ImageCase& c, int memoryRow) {
    return c.rows == Rows::FirstLast ? c.height - 1 - memoryRow : memoryRow;
  }

  // The ASSERT macros leave only this function, so after a mismatch the calling test goes on with
  // its next source; the trace names the file and the source that failed.
  static void ExpectPixels(const ImageCase& c, const C3DTextureRaw& image, const std::string& how) {
    SCOPED_TRACE(std::string(c.file) + " " + how);
    ASSERT_EQ(image.GetBitsPerPixel(), c.bitsPerPixel);
    ASSERT_EQ(image.GetWidth(), c.width);
    ASSERT_EQ(image.GetHeight(), c.height);
    ASSERT_NE(image.GetPixels(), nullptr);
    const std::string expected = Expected(c);
    // Rows are packed without padding: 16 pixels of 24 bits take 48 bytes, and 8 such rows make a
    // dump of 384.
    const size_t stride = static_cast<size_t>(c.width) * c.bitsPerPixel / 8;
    // Checked before the loop because the substr calls below rely on every row being present in
    // the dump.
    ASSERT_EQ(expected.size(), stride * c.height);
    for (int row = 0; row < c.height; ++row) {
      const std::string memory(reinterpret_cast<const char*>(image.GetPixels()) + row * stride, stride);
      ASSERT_EQ(memory, expected.substr(DumpRow(c, row) * stride, stride)) << "memory row " << row;
    }
  }

  // Static because the suite's set-up and tear-down are static and all tests share the files,
  // while the world and the archive below are made anew for each test.
  static test::TempFolder* folder;
  test::TestWorld world;
  PackerEntry archive;
};

test::TempFolder* ImageFiles::folder = nullptr;

// Guards the other tests: if ImageMagick ignored an option, they would still pass, but on a
// different kind of file from the one their case names.
TEST_F(ImageFiles, FixturesHaveTheKindsUnderTest) {
  auto png = [](const char* file) { return test::ReadFileBytes(folder->File(file)); };
  // IHDR: bit depth at 24, colour type at 25, interlace at 28.
  EXPECT_EQ(png("palette.png")[25], 3);
  EXPECT_NE(png("palette.png").find("tRNS"), std::string::npos);
  // The 8-byte signature, the chunk's length and type, and two 4-byte sides come first, which puts
  // the bit depth at 8 + 8 + 8 = 24.
  EXPECT_EQ(png("grey1.png")[24], 1);
  EXPECT_EQ(png("grey2.png")[24], 2);
  EXPECT_EQ(png("grey4.png")[24], 4);
  EXPECT_EQ(png("greysixteen.png")[24], 16);
  EXPECT_EQ(png("greysixteen.png")[25], 0);
  EXPECT_EQ(png("rgbsixteen.png")[24], 16);
  EXPECT_EQ(png("rgbsixteen.png")[25], 2);
  EXPECT_EQ(png("interlaced.png")[28], 1);
  // FF C2 starts a progressive frame and FF C0 a baseline one.
  EXPECT_NE(png("progressive.jpg").find("\xFF\xC2"), std::string::npos);
  EXPECT_NE(png("baseline.jpg").find("\xFF\xC0"), std::string::npos);
  // Byte 2 of a TGA is its image type: 2 is plain true colour, 10 is run-length true colour.
  EXPECT_EQ(png("plain.tga")[2], 2);
  EXPECT_EQ(png("runs.tga")[2], 10);
  EXPECT_EQ(png("alpharuns.tga")[2], 10);
  // Bit 0x20 of the descriptor marks a top-left origin, so the two files differ in the very flag
  // that the reader ignores.
  EXPECT_EQ(png("topdown.tga")[17] & 0x20, 0x20);
  EXPECT_EQ(png("plain.tga")[17] & 0x20, 0);
}

TEST_F(ImageFiles, TgaRowsStayInStoredOrderWhateverTheDescriptorSays) {
  for (const char* file : {"plain.tga", "topdown.tga"}) {
    const std::string bytes = test::ReadFileBytes(folder->File(file));
    C3DTextureRaw image(world.GetWorldData());
    ASSERT_EQ(image.LoadFromFile(Path(file).c_str()), RESULT_OK);
    // The first stored pixels, blue, green, red in the file.
    for (int pixel = 0; pixel < 16; ++pixel) {
      // Pixels start right after the 18-byte header. For pixel 1, red at memory byte 3 comes from
      // file byte 18 + 3 + 2 = 23. The cast is needed because char may be signed and would make
      // values from 128 up negative.
      EXPECT_EQ(image.GetPixels()[pixel * 3], static_cast<unsigned char>(bytes[18 + pixel * 3 + 2])) << file;
      EXPECT_EQ(image.GetPixels()[pixel * 3 + 1], static_cast<unsigned char>(bytes[18 + pixel * 3 + 1])) << file;
      EXPECT_EQ(image.GetPixels()[pixel * 3 + 2], static_cast<unsigned char>(bytes[18 + pixel * 3])) << file;
    }
    image.Release();
  }
}

TEST_F(ImageFiles, EveryKindDecodesAsImageMagickDecodesItFromFileArchiveAndMemory) {
  ASSERT_EQ(PackerOpenArchive(&archive, Path("images.pak").c_str(), 0), RESULT_OK);
  for (const ImageCase& c : kCases) {
    C3DTextureRaw fromFile(world.GetWorldData());
    EXPECT_EQ(fromFile.LoadFromFile(Path(c.file).c_str()), RESULT_OK) << c.file;
    ExpectPixels(c, fromFile, "file");
    fromFile.Release();

    C3DTextureRaw fromEntry(world.GetWorldData());
    // LoadFromPacker takes no name, so the lookup has to select the entry in the archive first.
    ASSERT_EQ(FindPackerEntry(test::ToUtf16(c.file).c_str(), &archive), RESULT_OK);
    EXPECT_EQ(fromEntry.LoadFromPacker(&archive), RESULT_OK) << c.file;
    ExpectPixels(c, fromEntry, "archive entry");
    fromEntry.Release();

    const std::string bytes = test::ReadFileBytes(folder->File(c.file));
    C3DTextureRaw fromMemory(world.GetWorldData());
    EXPECT_EQ(fromMemory.MakeFromAddress(reinterpret_cast<const uint8_t*>(bytes.data()),
                                         static_cast<int32_t>(bytes.size()), test::ToUtf16(c.file).c_str()),
              RESULT_OK)
        << c.file;
    ExpectPixels(c, fromMemory, "memory");
    fromMemory.Release();
  }
}

// Decodes bytes from memory under the name; the image is released again.
TResult DecodeBytes(CWorldData* world, const std::string& bytes, const char16_t* name) {
  C3DTextureRaw image(world);
  const TResult result = image.MakeFromAddress(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                static_cast<int32_t>(bytes.size()), name);
  image.Release();
  return result;
}

// Where the JPEG's header ends: after the component table of its first start-of-scan segment.
size_t HeaderEnd(const std::string& jpeg) {
  // The JPEG must contain the marker, as a failed find is not handled here.
  const size_t scan = jpeg.find("\xFF\xDA");
  // Two marker bytes and two length bytes precede the component count at scan + 4, and each
  // component takes two bytes: with 3 components the result is scan + 11.
  return scan + 5 + 2 * static_cast<unsigned char>(jpeg[scan + 4]);
}

TEST_F(ImageFiles, BrokenPngAndJpegFailWithoutTouchingTheWorld) {
  CWorldData* data = world.GetWorldData();
  // An arbitrary value, so that any write to the field during the failing reads shows up in the
  // last check.
  data->lastResult = 12345;
  const std::string png = test::ReadFileBytes(folder->File("interlaced.png"));
  // Covers every length from empty to one byte short, so even a PNG that lacks only the end of its
  // last chunk must fail.
  for (size_t cut = 0; cut < png.size(); ++cut) {
    ASSERT_EQ(DecodeBytes(data, png.substr(0, cut), u"a.png"), RESULT_FAILED) << "PNG cut at " << cut;
  }
  std::string damaged = png;
  // Four type letters and the two-byte zlib header come before this byte, so the flipped bit hits
  // compressed data and the chunk's checksum no longer matches.
  damaged[damaged.find("IDAT") + 6] ^= 0x40;
  EXPECT_EQ(DecodeBytes(data, damaged, u"a.png"), RESULT_FAILED);

  const std::string jpeg = test::ReadFileBytes(folder->File("baseline.jpg"));
  // Stops at the header's end because a JPEG cut later still decodes, as the next test shows.
  for (size_t cut = 0; cut < HeaderEnd(jpeg); ++cut) {
    ASSERT_EQ(DecodeBytes(data, jpeg.substr(0, cut), u"a.jpg"), RESULT_FAILED) << "JPEG cut at " << cut;
  }
  std::string noWidth = jpeg;
  const size_t frame = noWidth.find("\xFF\xC0");
  // The frame's marker, length, precision and height fill bytes 0 to 6, so the width is the two
  // bytes at 7 and 8.
  noWidth[frame + 7] = 0;
  noWidth[frame + 8] = 0;
  EXPECT_EQ(DecodeBytes(data, noWidth, u"a.jpg"), RESULT_FAILED);
  // A valid start marker followed by bytes that hold no further marker.
  EXPECT_EQ(DecodeBytes(data, "\xFF\xD8" + std::string(600, 'x'), u"a.jpg"), RESULT_FAILED);
  EXPECT_EQ(data->lastResult, 12345);
}

TEST_F(ImageFiles, JpegCutInItsPictureDecodesWithTheLibrarysWarningFromEverySource) {
  const std::string jpeg = test::ReadFileBytes(folder->File("progressive.jpg"));
  // Keeps the whole header and the first half of what follows: a 1000-byte file with a 600-byte
  // header would be cut at 800.
  const std::string cut = jpeg.substr(0, HeaderEnd(jpeg) + (jpeg.size() - HeaderEnd(jpeg)) / 2);
  test::WriteFileBytes(folder->File("cut.jpg"), cut);
  pak::PakWriter writer(kBuildScrambleKey);
  // Whatever follows the entry must not be taken for the rest of the picture.
  ASSERT_TRUE(writer.AddEntry("cut.jpg", cut));
  ASSERT_TRUE(writer.AddEntry("next.jpg", jpeg));
  ASSERT_TRUE(writer.WriteFile(folder->File("cut.pak")));
  ASSERT_EQ(PackerOpenArchive(&archive, Path("cut.pak").c_str(), 0), RESULT_OK);
  ASSERT_EQ(FindPackerEntry(u"cut.jpg", &archive), RESULT_OK);

  C3DTextureRaw fromFile(world.GetWorldData()), fromEntry(world.GetWorldData()), fromMemory(world.GetWorldData());
  // The reads are wrapped in functions so that each runs inside its own stderr capture and all
  // three have to give the warning.
  const std::function<TResult()> reads[] = {
      [&] { return fromFile.LoadFromFile(Path("cut.jpg").c_str()); },
      [&] { return fromEntry.LoadFromPacker(&archive); },
      [&] {
        return fromMemory.MakeFromAddress(reinterpret_cast<const uint8_t*>(cut.data()), static_cast<int32_t>(cut.size()),
                                          u"cut.jpg");
      }};
  for (const auto& read : reads) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(read(), RESULT_OK);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Premature end of JPEG file"), std::string::npos);
  }
  ASSERT_NE(fromFile.GetPixels(), nullptr);
  // Copied before the loop, because the loop releases fromFile first and its pixels are still
  // needed to compare the other two.
  const std::string decoded(reinterpret_cast<const char*>(fromFile.GetPixels()), 32 * 16 * 3);
  for (C3DTextureRaw* image : {&fromFile, &fromEntry, &fromMemory}) {
    ASSERT_EQ(image->GetWidth(), 32);
    ASSERT_EQ(image->GetHeight(), 16);
    ASSERT_NE(image->GetPixels(), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image->GetPixels()), decoded.size()), decoded);
    image->Release();
  }
}

TEST_F(ImageFiles, SavedPngReadsBackWithItsRowsReversed) {
  C3DTextureRaw image(world.GetWorldData());
  ASSERT_EQ(image.LoadFromFile(Path("alpharuns.tga").c_str()), RESULT_OK);
  // The upper-case extension has to be recognised when saving and again when reading back.
  ASSERT_EQ(image.SaveToFile(Path("saved.PNG").c_str()), RESULT_OK);
  // ImageMagick sees memory row 0 as the file's first row.
  ASSERT_TRUE(test::RunTool("convert", {folder->File("saved.PNG"), "-depth", "8", "rgba:" + folder->File("saved.rgba")}));
  EXPECT_EQ(test::ReadFileBytes(folder->File("saved.rgba")),
            std::string(reinterpret_cast<const char*>(image.GetPixels()), 16 * 8 * 4));

  C3DTextureRaw back(world.GetWorldData());
  ASSERT_EQ(back.LoadFromFile(Path("saved.PNG").c_str()), RESULT_OK);
  ASSERT_EQ(back.GetBitsPerPixel(), 32);
  for (int row = 0; row < 8; ++row) {
    // A row is 16 pixels of 4 bytes, 64 in all. Saving writes memory row 0 first and reading puts
    // the file's first row last, so row 0 meets row 7.
    EXPECT_EQ(memcmp(back.GetPixels() + row * 64, image.GetPixels() + (7 - row) * 64, 64), 0) << row;
  }
  back.Release();
  image.Release();
}

}  // namespace
