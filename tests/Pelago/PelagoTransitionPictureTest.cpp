// The screen transition as drawn by both renderers in a real window on the test display: frames
// cleared in colour A, a change with transition, then frames cleared in colour B. Frame k after
// the capture must show A over B at alpha 1 - k x the fade speed; each frame is kept as a PNG
// picture and the two renderers' pictures must match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BackBufferPicture.h"
#include "PngPicture.h"
#include "Pelago/Menus.h"
#include "PictureWorld.h"
#include "Screenshot/Screenshot.h"
#include "Tarnel3D/3DWorldData.h"
#include "support/FakeClock.h"
#include "support/FixedTestWindow.h"
#include "support/RendererKind.h"

namespace {

using test::Renderer;
using Picture = std::vector<uint32_t>;

constexpr uint16_t kWidth = 128;
constexpr uint16_t kHeight = 96;
constexpr uint32_t kColorA = 0xFFE03010;
constexpr uint32_t kColorB = 0xFF10A0F0;
constexpr int kFadingFrames = 14;  // at the default fade speed the last one shows B alone

// Each channel of the colour a over b at alpha / 255, rounded.
uint32_t Blend(uint32_t a, uint32_t b, uint8_t alpha) {
  uint32_t result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const double over = ((a >> shift) & 0xFF) * alpha / 255.0 + ((b >> shift) & 0xFF) * (255 - alpha) / 255.0;
    result |= static_cast<uint32_t>(over + 0.5) << shift;
  }
  return result;
}

// Pixels whose channels lie more than 2 levels from the expected colour.
size_t PixelsOff(const Picture& picture, uint32_t expected) {
  size_t off = 0;
  for (const uint32_t pixel : picture) {
    for (int shift = 0; shift < 24; shift += 8) {
      const int d = static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF);
      if (d < -2 || d > 2) {
        ++off;
        break;
      }
    }
  }
  return off;
}

// The transition's frames on one renderer: the frame of the change, then the fading frames; the
// fade speed the game read.
std::vector<Picture> DrawTransition(Renderer renderer, float* fadeSpeed) {
  std::vector<Picture> pictures;
  test::FakeClock clock;
  clock.frequency = 3000;
  clock.counter = 1000;
  {
    // The game loaded as the program loads it, over the sample's parameters and built data.
    pelago_test::PictureSession session(renderer);
    const pelago_test::SampleDataCopy sample;
    test::FixedTestWindow window(u"PelagoTransitionPicture", u"Pelago transition", kWidth, kHeight);
    if (window.Handle() == nullptr) return pictures;
    pelago_test::PictureWorld world;
    CWorldData& data = *world.GetWorldData();
    const bool loaded = session.Load(&world, window.Handle(), kWidth, kHeight, sample);
    EXPECT_TRUE(loaded) << test::RendererName(renderer);
    if (loaded) {
      data.focus = 1;
      *fadeSpeed = world.m_pScreenshot->m_fadeSpeed;
      // Without the menu dialog and its buttons the new state draws the clear colour alone.
      delete world.m_pMenuDialog;
      world.m_pMenuDialog = nullptr;
      world.m_ScreenState = kStateMenuSettle;
      world.onRendered = [&] { pictures.push_back(test::ReadBackBuffer(renderer, &data, kWidth, kHeight)); };
      const auto frame = [&] {
        clock.counter += clock.frequency / 30;
        EXPECT_EQ(world.Frame(), RESULT_OK);
      };
      data.clearColor = kColorA;
      frame();
      world.SetScreenState(kStateMenu, true);
      frame();
      pictures.erase(pictures.begin());  // the frame before the change only settles the window
      EXPECT_EQ(world.m_ScreenState, kStateMenu);
      data.clearColor = kColorB;
      for (int k = 1; k <= kFadingFrames; ++k) frame();
    }
    world.Release();
  }
  return pictures;
}

TEST(PelagoTransitionPictureTest, TheCapturedPictureFadesOverTheNewStateAlikeOnBothRenderers) {
  std::vector<Picture> byRenderer[2];
  const Renderer renderers[2] = {Renderer::OpenGL, Renderer::Direct3D};
  for (int r = 0; r < 2; ++r) {
    const Renderer renderer = renderers[r];
    SCOPED_TRACE(test::RendererName(renderer));
    float fadeSpeed = 0.0f;
    byRenderer[r] = DrawTransition(renderer, &fadeSpeed);
    EXPECT_EQ(fadeSpeed, kScreenshotFadeSpeedDefault) << "the sample names no other speed";
    const std::vector<Picture>& pictures = byRenderer[r];
    ASSERT_EQ(pictures.size(), size_t{kFadingFrames + 1});
    for (int k = 0; k <= kFadingFrames; ++k) {
      SCOPED_TRACE(k);
      ASSERT_EQ(pictures[k].size(), size_t{kWidth} * kHeight);
      EXPECT_TRUE(test::SavePicture("pelago_transition_" + std::to_string(k) + "_" + test::RendererName(renderer),
                                    pictures[k], kWidth, kHeight));
      // The change's own frame is the one captured: colour A, nothing over it yet.
      const double alpha = k == 0 ? 0.0 : 1.0 - k * static_cast<double>(fadeSpeed);
      const uint8_t alphaByte = alpha > 0.0 ? static_cast<uint8_t>(static_cast<float>(alpha) * 255.0f) : 0;
      const uint32_t expected = k == 0 ? (kColorA & 0xFFFFFF) : Blend(kColorA, kColorB, alphaByte);
      EXPECT_EQ(PixelsOff(pictures[k], expected), 0u) << std::hex << "expected " << expected;
    }
  }
  ASSERT_EQ(byRenderer[0].size(), byRenderer[1].size());
  for (size_t k = 0; k < byRenderer[0].size(); ++k) {
    SCOPED_TRACE(k);
    size_t differing = 0;
    for (size_t i = 0; i < byRenderer[0][k].size() && i < byRenderer[1][k].size(); ++i) {
      differing += PixelsOff({byRenderer[0][k][i]}, byRenderer[1][k][i]);
    }
    EXPECT_EQ(differing, 0u);
  }
}

}  // namespace
