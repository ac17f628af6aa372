// The main menu's scene as both renderers draw it in a real window on the test display: in state
// 10 the pointer's move from x 256 to x 768 slides the island (zoom 0.35, slide 28) by
// 1.35 x 28 = 37.8 pixels, and the title shows the picture of the current language. Each frame is
// kept as a PNG picture and the two renderers' pictures must match.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BackBufferPicture.h"
#include "PngPicture.h"
#include "Pelago/ScreenLayeredMenu.h"
#include "PictureWorld.h"
#include "Tarnel3D/3DWorldData.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowMessages.h"
#include "support/ExternalTool.h"
#include "support/FakeClock.h"
#include "support/FixedTestWindow.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace pelago_test {
namespace {

using test::Renderer;
using Picture = std::vector<uint32_t>;

constexpr uint16_t kWidth = 1024;
constexpr uint16_t kHeight = 768;
constexpr int32_t kEnglish = 0;
constexpr int32_t kFrench = 1;
constexpr uint32_t kIsland = 0x20C040;
constexpr uint32_t kTitle = 0xE02020;
constexpr uint32_t kFrenchTitle = 0x2040E0;
// The island's row at the pointer's middle height, and a point of the title.
constexpr int kIslandRow = 340;
constexpr int kTitleX = 512;
constexpr int kTitleY = 80;

bool Near(uint32_t pixel, uint32_t color) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((color >> shift) & 0xFF);
    if (d < -2 || d > 2) return false;
  }
  return true;
}

// The middle of the island's run of pixels in its row, or -1 without one.
double IslandMiddle(const Picture& picture) {
  int first = -1, last = -1;
  for (int x = 0; x < kWidth; ++x) {
    if (!Near(picture[static_cast<size_t>(kIslandRow) * kWidth + x], kIsland)) continue;
    if (first < 0) first = x;
    last = x;
  }
  return first < 0 ? -1.0 : (first + last + 1) / 2.0;
}

// The intro scene of the test: the island moving, the title fitted and still in size (zoom 0),
// pictures of solid colours made by ImageMagick, the title's French one beside it.
void PutScene(SampleDataCopy* data, const test::TempFolder& folder) {
  const std::pair<std::string, uint32_t> pictures[] = {
      {"island.png", kIsland}, {"title.png", kTitle}, {"title.fr.png", kFrenchTitle}};
  std::vector<ArchiveEntry> entries =
      MenuSceneFiles(0, {{400, 300, 128, 64, "island.png", 0.35f, 28.0f}, {312, 40, 400, 80, "title.png", 0, 0, true}});
  for (const auto& [name, color] : pictures) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%06X", color);
    ASSERT_TRUE(test::RunTool("convert", {"-size", "16x16", std::string("xc:") + hex, "-type", "TrueColor",
                                          folder.File(name)}));
    entries.push_back({name, test::ReadFileBytes(folder.File(name))});
  }
  data->PutEntries(entries);
}

// The pictures of state 10 with the pointer at x 256, then at x 768.
std::vector<Picture> DrawMenu(Renderer renderer, int32_t language) {
  std::vector<Picture> pictures;
  test::FakeClock clock;
  clock.frequency = 3000;
  clock.counter = 1000;
  test::TempFolder folder;
  SampleDataCopy sample;
  PutScene(&sample, folder);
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
        const uint32_t title = pictures[k][static_cast<size_t>(kTitleY) * kWidth + kTitleX];
        EXPECT_TRUE(Near(title, language == kFrench ? kFrenchTitle : kTitle)) << std::hex << title;
        byRenderer[r].push_back(pictures[k]);
      }
      const double from = IslandMiddle(pictures[0]);
      const double to = IslandMiddle(pictures[1]);
      ASSERT_GE(from, 0.0);
      ASSERT_GE(to, 0.0);
      EXPECT_NEAR(from - to, 1.35 * 28.0, 1.0);
    }
  }
  ASSERT_EQ(byRenderer[0].size(), byRenderer[1].size());
  for (size_t k = 0; k < byRenderer[0].size(); ++k) {
    size_t differing = 0;
    for (size_t i = 0; i < byRenderer[0][k].size() && i < byRenderer[1][k].size(); ++i) {
      differing += Near(byRenderer[0][k][i], byRenderer[1][k][i]) ? 0 : 1;
    }
    EXPECT_EQ(differing, 0u) << "picture " << k;
  }
}

}  // namespace
}  // namespace pelago_test
