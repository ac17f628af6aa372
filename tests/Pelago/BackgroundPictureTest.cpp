// The background as drawn by both renderers in a real window on the test display, over the
// sample's data: the studio's logo at the intro's start, in English and in French, and the menu's
// loading screen with its big loading picture mirrored and not. Each picture is kept as a PNG; the two renderers' must
// match (the logo's but for its filtered edges).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BackBufferPicture.h"
#include "Pelago/Background.h"
#include "PictureWorld.h"
#include "PngPicture.h"
#include "Screenshot/Screenshot.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsRandom.h"
#include "support/FakeClock.h"
#include "support/FixedTestWindow.h"
#include "support/RendererKind.h"

namespace {

using pelago_test::NearRgb;
using test::Renderer;
using Picture = std::vector<uint32_t>;

constexpr uint16_t kWidth = 256;
constexpr uint16_t kHeight = 192;
// The big loading picture: 256 design units around the centre, an eighth of that on this window.
constexpr int kBigLeft = kWidth / 2 - 32;
constexpr int kBigTop = kHeight / 2 - 32;
constexpr int kBigSide = 64;

size_t PixelsOff(const Picture& a, const Picture& b) {
  size_t off = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) off += NearRgb(a[i], b[i], 2) ? 0 : 1;
  return off + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

// The first seed from which the big picture's draw (the second) is mirrored or not.
uint32_t SeedFor(bool mirrored) {
  for (uint32_t seed = 1;; ++seed) {
    RandomState state{};
    SeedRandom(&state, seed);
    NextRandom(&state);
    if (((NextRandom(&state) & 0x80000000u) != 0) == mirrored) return seed;
  }
}

constexpr int32_t kEnglish = 0;
constexpr int32_t kFrench = 1;

// The logo's first frame in the language, then, unless only the logo is asked for, the loading
// screen with the big picture mirrored, then plain.
std::vector<Picture> DrawBackground(Renderer renderer, int32_t language, bool logoOnly) {
  std::vector<Picture> pictures;
  test::FakeClock clock;
  clock.frequency = 3000;
  clock.counter = 1000;
  pelago_test::PictureSession session(renderer);
  const pelago_test::SampleDataCopy sample;
  test::FixedTestWindow window(u"PelagoBackgroundPicture", u"Pelago background", kWidth, kHeight);
  if (window.Handle() == nullptr) return pictures;
  pelago_test::PictureWorld world;
  CWorldData& data = *world.GetWorldData();
  world.m_Language = language;
  const bool loaded = session.Load(&world, window.Handle(), kWidth, kHeight, sample);
  EXPECT_TRUE(loaded);
  if (loaded) {
    data.focus = 1;
    EXPECT_EQ(world.m_ScreenState, kStateLogo0);
    const auto frame = [&] {
      clock.counter += clock.frequency / 30;
      EXPECT_EQ(world.Frame(), RESULT_OK);
    };
    Picture last;
    world.onRendered = [&] { last = test::ReadBackBuffer(renderer, &data, kWidth, kHeight); };
    frame();
    pictures.push_back(last);
    for (const bool mirrored : {true, false}) {
      if (logoOnly) break;
      // Under the loading screen lies the captured picture of a screen cleared in grey.
      data.clearColor = 0xFF808080;
      world.m_ScreenState = kStateMenu;
      world.SetScreenState(kStateMenuLoading, true);
      frame();
      SeedRandom(&data.random, SeedFor(mirrored));
      world.m_pBackground->ShuffleLoadingPictures();
      world.m_pScreenshot->m_alpha = 0.0f;
      frame();
      pictures.push_back(last);
    }
  }
  world.Release();
  return pictures;
}

TEST(BackgroundPictureTest, TheLogoAndTheLoadingScreenMirroredOrNotAlikeOnBothRenderers) {
  std::vector<Picture> byRenderer[2];
  const Renderer renderers[2] = {Renderer::OpenGL, Renderer::Direct3D};
  const char* names[3] = {"logo", "loading_mirrored", "loading"};
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(test::RendererName(renderers[r]));
    byRenderer[r] = DrawBackground(renderers[r], kEnglish, false);
    ASSERT_EQ(byRenderer[r].size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
      ASSERT_EQ(byRenderer[r][k].size(), size_t{kWidth} * kHeight);
      EXPECT_TRUE(test::SavePicture(std::string("pelago_background_") + names[k] + "_" +
                                        test::RendererName(renderers[r]),
                                    byRenderer[r][k], kWidth, kHeight));
    }
    const Picture& logo = byRenderer[r][0];
    const size_t star = static_cast<size_t>(kHeight * 41 / 100) * kWidth + kWidth / 2;
    const size_t sky = 2 * kWidth + kWidth / 2;
    // The studio's star in the logo's upper middle, the night blue of its top edge above it.
    EXPECT_TRUE(NearRgb(logo[star], 0xF0C060, 12)) << std::hex << logo[star];
    EXPECT_TRUE(NearRgb(logo[sky], 0x10203A, 12)) << std::hex << logo[sky];
    // The studio's French picture has a wine-red sky.
    const std::vector<Picture> french = DrawBackground(renderers[r], kFrench, true);
    ASSERT_EQ(french.size(), 1u);
    EXPECT_TRUE(NearRgb(french[0][sky], 0x3A1020, 12)) << std::hex << french[0][sky];
    // The loading screens are mirror pictures of each other inside the big picture and the same
    // outside it; the picture is lopsided, so they differ.
    const Picture& mirrored = byRenderer[r][1];
    const Picture& plain = byRenderer[r][2];
    size_t unlike = 0, differing = 0, outsideDiffering = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const size_t at = static_cast<size_t>(y) * kWidth + x;
        const bool inside = x >= kBigLeft && x < kBigLeft + kBigSide && y >= kBigTop && y < kBigTop + kBigSide;
        if (!inside) {
          outsideDiffering += NearRgb(mirrored[at], plain[at], 2) ? 0 : 1;
          continue;
        }
        const size_t flipped = static_cast<size_t>(y) * kWidth + (2 * kBigLeft + kBigSide - 1 - x);
        unlike += NearRgb(mirrored[at], plain[flipped], 8) ? 0 : 1;
        differing += NearRgb(mirrored[at], plain[at], 8) ? 0 : 1;
      }
    }
    EXPECT_EQ(outsideDiffering, 0u);
    EXPECT_LT(unlike, size_t{kBigSide} * kBigSide / 50) << "not the mirror picture";
    EXPECT_GT(differing, size_t{kBigSide} * kBigSide / 10) << "the picture is its own mirror";
  }
  // The logo's picture is filtered anisotropically from its mip levels, which the two renderers
  // do differently along sharp edges only: a few pixels of the star's and the text's edges differ.
  EXPECT_LT(PixelsOff(byRenderer[0][0], byRenderer[1][0]), size_t{kWidth} * kHeight / 12) << "logo";
  for (size_t k = 1; k < 3; ++k) {
    SCOPED_TRACE(names[k]);
    EXPECT_EQ(PixelsOff(byRenderer[0][k], byRenderer[1][k]), 0u);
  }
}

}  // namespace
