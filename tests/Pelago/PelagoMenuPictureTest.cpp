// The main menu's scene as both renderers draw it in a real window on the test display: in state
// 10 the pointer's move from x 256 to x 768 slides the island (zoom 0.35, slide 28) by
// 1.35 x 28 = 37.8 pixels, and the title shows the picture of the current language. The scene is
// the sample data's, drawn with its island and title only. Each frame is kept as a PNG picture
// and the two renderers' pictures must match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BackBufferPicture.h"
#include "PngPicture.h"
#include "Pelago/ScreenLayeredMenu.h"
#include "Pelago/Menus.h"
#include "PictureWorld.h"
#include "Tarnel3D/3DWorldData.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowMessages.h"
#include "support/FakeClock.h"
#include "support/FixedTestWindow.h"
#include "support/Text16.h"

namespace pelago_test {
namespace {

using test::Renderer;
using Picture = std::vector<uint32_t>;

constexpr uint16_t kWidth = 1024;
constexpr uint16_t kHeight = 768;
constexpr int32_t kEnglish = 0;
constexpr int32_t kFrench = 1;
constexpr uint32_t kBackground = 0x000000;
// The island's middle row with the pointer at the middle height, and the title's place (its
// 512 x 128 picture centred on (512, 140)).
constexpr int kIslandRow = 520;
constexpr int kTitleLeft = 256, kTitleRight = 768, kTitleTop = 76, kTitleBottom = 204;

// The middle of the island's run of pixels in its row: the columns brighter than the
// background, or -1 without any.
double IslandMiddle(const Picture& picture) {
  int first = -1, last = -1;
  for (int x = 0; x < kWidth; ++x) {
    const uint32_t pixel = picture[static_cast<size_t>(kIslandRow) * kWidth + x];
    if (NearRgb(pixel, kBackground)) continue;
    if (first < 0) first = x;
    last = x;
  }
  return first < 0 ? -1.0 : (first + last + 1) / 2.0;
}

// The pixels of the title's place that differ between two pictures.
size_t TitleDifference(const Picture& a, const Picture& b) {
  size_t differing = 0;
  for (int y = kTitleTop; y < kTitleBottom; ++y) {
    for (int x = kTitleLeft; x < kTitleRight; ++x) {
      const size_t i = static_cast<size_t>(y) * kWidth + x;
      differing += NearRgb(a[i], b[i]) ? 0 : 1;
    }
  }
  return differing;
}

// Leaves the island and the title, the entries the test measures, the only ones the menu draws.
void KeepIslandAndTitle(CScreenLayeredMenu* scene) {
  bool island = false;
  for (uint32_t i = 0; i < scene->m_MovingCount; ++i) {
    MenuSceneEntry& entry = scene->m_pMoving[i];
    const bool isIsland = entry.zoom == 0.35f && entry.slideX == 28.0f;
    island = island || isIsland;
    entry.hidden = isIsland || entry.fitted != 0 ? 0 : 1;
  }
  EXPECT_TRUE(island) << "the sample's intro scene has no island of zoom 0.35 and slide 28";
  scene->m_StillCount = 0;  // the vignette
}

// The pictures of state 10 with the pointer at x 256, then at x 768.
std::vector<Picture> DrawMenu(Renderer renderer, int32_t language) {
  std::vector<Picture> pictures;
  test::FakeClock clock;
  clock.frequency = 3000;
  clock.counter = 1000;
  const SampleDataCopy sample;
  {
    PictureSession session(renderer);
    test::FixedTestWindow window(u"PelagoMenuPicture", u"Pelago menu", kWidth, kHeight);
    if (window.Handle() == nullptr) return pictures;
    PictureWorld world;
    CWorldData& data = *world.GetWorldData();
    world.m_Language = language;
    const bool loaded = session.Load(&world, window.Handle(), kWidth, kHeight, sample);
    EXPECT_TRUE(loaded) << test::RendererName(renderer);
    if (loaded) {
      data.focus = 1;
      data.clearColor = 0xFF000000;
      world.m_pCurrentMenu = world.PrepareIntroMenu();
      EXPECT_EQ(world.m_pCurrentMenu->m_Loaded, 1);
      KeepIslandAndTitle(world.m_pCurrentMenu);
      // The menu dialog and its buttons would cover the island.
      delete world.m_pMenuDialog;
      world.m_pMenuDialog = nullptr;
      world.m_ScreenState = kStateMenu;
      world.onRendered = [&] { pictures.push_back(test::ReadBackBuffer(renderer, &data, kWidth, kHeight)); };
      for (const int32_t x : {256, 768}) {
        const platform::WindowMessage move{window.Handle(), platform::WM_MOUSEMOVE, 0,
                                           static_cast<platform::LPARAM>(x | (kHeight / 2) << 16)};
        world.OnMessage(&move);
        clock.counter += clock.frequency / 30;
        EXPECT_EQ(world.Frame(), RESULT_OK);
      }
    }
    world.Release();
  }
  return pictures;
}

TEST(PelagoMenuPictureTest, ThePointerSlidesTheIslandAndTheTitleFollowsTheLanguage) {
  const Renderer renderers[2] = {Renderer::OpenGL, Renderer::Direct3D};
  const int32_t languages[2] = {kEnglish, kFrench};
  std::vector<Picture> byRenderer[2];
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(test::RendererName(renderers[r]));
    for (const int32_t language : languages) {
      SCOPED_TRACE(language);
      const std::vector<Picture> pictures = DrawMenu(renderers[r], language);
      ASSERT_EQ(pictures.size(), 2u);
      for (size_t k = 0; k < pictures.size(); ++k) {
        ASSERT_EQ(pictures[k].size(), size_t{kWidth} * kHeight);
        EXPECT_TRUE(test::SavePicture("pelago_menu_" + std::string(language == kFrench ? "fr_" : "en_") +
                                          std::to_string(k) + "_" + test::RendererName(renderers[r]),
                                      pictures[k], kWidth, kHeight));
        byRenderer[r].push_back(pictures[k]);
      }
      const double from = IslandMiddle(pictures[0]);
      const double to = IslandMiddle(pictures[1]);
      ASSERT_GE(from, 0.0);
      ASSERT_GE(to, 0.0);
      EXPECT_NEAR(from - to, 1.35 * 28.0, 1.0);
    }
    // The pictures are English 0 and 1, then French 0 and 1.
    EXPECT_GT(TitleDifference(byRenderer[r][0], byRenderer[r][2]), size_t{kTitleRight - kTitleLeft})
        << "the title looks the same in English and French";
  }
  ASSERT_EQ(byRenderer[0].size(), byRenderer[1].size());
  for (size_t k = 0; k < byRenderer[0].size(); ++k) {
    size_t differing = 0;
    for (size_t i = 0; i < byRenderer[0][k].size() && i < byRenderer[1][k].size(); ++i) {
      differing += NearRgb(byRenderer[0][k][i], byRenderer[1][k][i]) ? 0 : 1;
    }
    EXPECT_EQ(differing, 0u) << "picture " << k;
  }
}

}  // namespace
}  // namespace pelago_test
