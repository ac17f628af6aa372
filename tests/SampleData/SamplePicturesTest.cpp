// The builder's picture library: smooth edges from 4x4 samples, blending, paints, the shapes'
// regions, seeded noise, text through FreeType and PNG bytes the engine reads back unchanged.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Tarnel3D/3DTextureRaw.h"
#include "Tarnel3D/3DWorldData.h"
#include "common/Paint.h"
#include "common/PictureFile.h"
#include "common/PngFile.h"
#include "common/Shapes.h"
#include "common/TextPainter.h"
#include "common/ValueNoise.h"

namespace {

using toolcommon::Canvas;
using toolcommon::Colour;
using toolcommon::Paint;

const Colour kRed = Colour::FromArgb(0xFFFF0000);
const Colour kBlue = Colour::FromArgb(0xFF0000FF);

const uint8_t* PixelAt(const Canvas& canvas, int x, int y) { return &canvas.Pixels()[(size_t(y) * canvas.Width() + x) * 4]; }

// A pixel half inside a shape gets half its alpha; one outside none; blending over an opaque
// pixel mixes the colours by that alpha.
TEST(SamplePicturesTest, EdgesAreCoveredByTheirShareOfSixteenSamples) {
  Canvas canvas(16, 4);
  toolcommon::FillShape(&canvas, toolcommon::RoundedRect(4.5f, 0, 3.75f, 4, 0), Paint::Solid(kRed));
  EXPECT_EQ(PixelAt(canvas, 3, 1)[3], 0);
  EXPECT_EQ(PixelAt(canvas, 4, 1)[3], 128);  // 8 of 16 samples
  EXPECT_EQ(PixelAt(canvas, 5, 1)[3], 255);
  EXPECT_EQ(PixelAt(canvas, 8, 1)[3], 64);  // 4 of 16
  EXPECT_EQ(PixelAt(canvas, 9, 1)[3], 0);
  EXPECT_EQ(PixelAt(canvas, 4, 1)[0], 255) << "straight alpha: the colour stays whole";

  Canvas over(2, 1);
  over.Blend(0, 0, kBlue, 1.0f);
  over.Blend(0, 0, kRed, 0.5f);
  over.Blend(1, 0, Colour::FromArgb(0x80FF0000), 1.0f);
  EXPECT_EQ(PixelAt(over, 0, 0)[0], 128);  // half red over blue
  EXPECT_EQ(PixelAt(over, 0, 0)[2], 128);
  EXPECT_EQ(PixelAt(over, 0, 0)[3], 255);
  EXPECT_EQ(PixelAt(over, 1, 0)[3], 128);
  EXPECT_EQ(PixelAt(over, 1, 0)[0], 255);
}

TEST(SamplePicturesTest, GradientsHoldTheirEndColoursBeyondTheirEnds) {
  const Paint linear = Paint::Linear(10, 0, 30, 0, kRed, kBlue);
  EXPECT_FLOAT_EQ(linear.At(0, 5).r, 1.0f);
  EXPECT_FLOAT_EQ(linear.At(20, 9).r, 0.5f);
  EXPECT_FLOAT_EQ(linear.At(20, 9).b, 0.5f);
  EXPECT_FLOAT_EQ(linear.At(40, 0).b, 1.0f);
  const Paint radial = Paint::Radial(0, 0, 10, kRed, kBlue);
  EXPECT_FLOAT_EQ(radial.At(0, 0).r, 1.0f);
  EXPECT_FLOAT_EQ(radial.At(3, 4).b, 0.5f);
  EXPECT_FLOAT_EQ(radial.At(0, -20).b, 1.0f);
}

TEST(SamplePicturesTest, ShapesHoldTheirInsidesOnly) {
  const toolcommon::RoundedRect rounded(0, 0, 20, 10, 5);
  const toolcommon::Ellipse ellipse(10, 10, 8, 4);
  const toolcommon::Polygon star = toolcommon::Polygon::Star(50, 50, 20, 8, 5);
  // The even-odd rule: a square drawn twice round is a hole where it overlaps itself.
  const toolcommon::Polygon twice({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const toolcommon::Stroke stroke({{0, 0}, {10, 0}, {10, 10}}, 2);
  struct Case {
    const toolcommon::Shape* shape;
    float x, y;
    bool inside;
  } cases[] = {
      {&rounded, 10, 5, true},  {&rounded, 0.5f, 0.5f, false}, {&rounded, 19, 5, true},  {&rounded, 21, 5, false},
      {&ellipse, 17.9f, 10, true}, {&ellipse, 10, 14.5f, false}, {&star, 50, 50, true}, {&star, 50, 31, true},
      {&star, 50, 29, false},  {&star, 50, 61, false},  {&twice, 5, 5, false},      {&stroke, 5, 0.9f, true},
      {&stroke, 5, 1.1f, false}, {&stroke, -0.9f, 0, true}, {&stroke, 5, 5, false},  {&stroke, 10.9f, 8, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.shape->Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
  }
}

TEST(SamplePicturesTest, NoiseIsSmoothWithinRangeAndSetByItsSeed) {
  const toolcommon::ValueNoise noise(7, 16, 3), same(7, 16, 3), other(8, 16, 3);
  bool differs = false;
  float low = 1, high = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const float value = noise.At(x + 0.5f, y + 0.5f);
      ASSERT_EQ(value, same.At(x + 0.5f, y + 0.5f));
      low = std::min(low, value);
      high = std::max(high, value);
      differs = differs || value != other.At(x + 0.5f, y + 0.5f);
      EXPECT_LT(std::abs(value - noise.At(x + 1.5f, y + 0.5f)), 0.2f) << "neighbours stay close";
    }
  }
  EXPECT_TRUE(differs);
  EXPECT_GE(low, 0.0f);
  EXPECT_LE(high, 1.0f);
  EXPECT_GT(high - low, 0.3f);

  // Noise tints what is drawn; around it the picture stays transparent.
  Canvas layer(8, 1);
  for (int x = 0; x < 4; ++x) layer.Blend(x, 0, kBlue, 1.0f);
  toolcommon::ApplyNoise(&layer, toolcommon::ValueNoise(3, 2, 1), kRed);
  int tinted = 0;
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(PixelAt(layer, x, 0)[3], 255);
    EXPECT_NEAR(PixelAt(layer, x, 0)[0] + PixelAt(layer, x, 0)[2], 255, 1) << "red mixed into the blue";
    tinted += PixelAt(layer, x, 0)[0] > 0 ? 1 : 0;
  }
  EXPECT_GT(tinted, 0);
  for (int x = 4; x < 8; ++x) EXPECT_EQ(PixelAt(layer, x, 0)[3], 0);
}

// Text is centred on its point and shrunk to its width; a character the face lacks is refused.
TEST(SamplePicturesTest, TextIsCentredAndFittedToItsWidth) {
  toolcommon::TextPainter painter;
  std::string error;
  ASSERT_TRUE(painter.Open(SAMPLE_CHARSET_FONT, 0, &error)) << error;
  auto inked = [](const Canvas& canvas, int* left, int* right) {
    *left = canvas.Width();
    *right = -1;
    for (int y = 0; y < canvas.Height(); ++y) {
      for (int x = 0; x < canvas.Width(); ++x) {
        if (PixelAt(canvas, x, y)[3] == 0) continue;
        *left = std::min(*left, x);
        *right = std::max(*right, x);
      }
    }
  };
  Canvas wide(256, 64), narrow(256, 64);
  ASSERT_TRUE(painter.Draw(&wide, u"Pelago \u898B", 128, 32, 40, 0, kRed, &error)) << error;
  ASSERT_TRUE(painter.Draw(&narrow, u"Pelago \u898B", 128, 32, 40, 80, kRed, &error)) << error;
  int left = 0, right = 0;
  inked(wide, &left, &right);
  EXPECT_GT(right - left, 100);
  EXPECT_LE(std::abs((left + right) / 2 - 128), 4);
  inked(narrow, &left, &right);
  EXPECT_LE(right - left, 80);
  EXPECT_LE(std::abs((left + right) / 2 - 128), 4);
  EXPECT_FALSE(painter.Draw(&wide, u"\u0915", 128, 32, 40, 0, kRed, &error));
  EXPECT_NE(error.find("2325"), std::string::npos) << error;
}

// The PNG the library writes is read back by the engine with every byte in place (the reader
// stores the first row last).
TEST(SamplePicturesTest, PngBytesReadBackUnchanged) {
  Canvas canvas(8, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) canvas.Blend(x, y, Colour::FromArgb(0x10000000u * (x + 1) | 0x00203040u * y), 1.0f);
  }
  std::string png, error;
  ASSERT_TRUE(toolcommon::PngBytes(canvas, &png, &error)) << error;
  auto world = std::make_unique<CWorldData>();
  C3DTextureRaw image(world.get());
  ASSERT_EQ(image.MakeFromAddress(reinterpret_cast<const uint8_t*>(png.data()), static_cast<int32_t>(png.size()),
                                  u"picture.png"),
            RESULT_OK);
  ASSERT_EQ(image.GetWidth(), 8);
  ASSERT_EQ(image.GetHeight(), 4);
  for (int y = 0; y < 4; ++y) {
    const uint8_t* row = image.GetPixels() + size_t(3 - y) * 8 * 4;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(row), 32),
              std::string(reinterpret_cast<const char*>(PixelAt(canvas, 0, y)), 32))
        << "row " << y;
  }
  image.Release();
  EXPECT_FALSE(toolcommon::PngBytes(Canvas(0, 4), &png, &error));
}

// The run-length TGA reads back with every byte in place: a run longer than a packet, a stretch
// of distinct pixels longer than one, runs and stretches in turn, none across a row's end.
TEST(SamplePicturesTest, TgaRunLengthBytesReadBackUnchanged) {
  constexpr int kWide = 300;
  Canvas canvas(kWide, 3);
  for (int x = 0; x < kWide; ++x) {
    canvas.Blend(x, 0, Colour::FromArgb(x < 200 ? 0xFF336699u : 0xFF000000u | static_cast<uint32_t>(x)), 1.0f);
    canvas.Blend(x, 1, Colour::FromArgb(0x80000000u | static_cast<uint32_t>(x * 7)), 1.0f);
    canvas.Blend(x, 2, Colour::FromArgb(0xFF102030u + static_cast<uint32_t>(x / 2 % 3)), 1.0f);
  }
  std::string tga, error;
  ASSERT_TRUE(toolcommon::PictureFileBytes(canvas, "picture.tga", &tga, &error)) << error;
  EXPECT_LT(tga.size(), size_t{kWide} * 3 * 4) << "the runs are packed";
  auto world = std::make_unique<CWorldData>();
  C3DTextureRaw image(world.get());
  ASSERT_EQ(image.MakeFromAddress(reinterpret_cast<const uint8_t*>(tga.data()), static_cast<int32_t>(tga.size()),
                                  u"picture.tga"),
            RESULT_OK);
  ASSERT_EQ(image.GetWidth(), kWide);
  ASSERT_EQ(image.GetHeight(), 3);
  for (int y = 0; y < 3; ++y) {
    const uint8_t* row = image.GetPixels() + size_t(2 - y) * kWide * 4;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(row), kWide * 4),
              std::string(reinterpret_cast<const char*>(PixelAt(canvas, 0, y)), kWide * 4))
        << "row " << y;
  }
  image.Release();
  EXPECT_FALSE(toolcommon::PictureFileBytes(Canvas(4, 0), "picture.tga", &tga, &error));
}

}  // namespace
