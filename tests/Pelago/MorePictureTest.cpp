// The list screens as both renderers draw them in a real window on the test display: a page of
// the replay screen, whose thumbnails show the middles of their atlas cells, and the more-games
// description of a clicked entry. Each picture is kept as a PNG and the renderers' pictures must
// match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BackBufferPicture.h"
#include "PngPicture.h"
#include "Pelago/MoreBonus.h"
#include "Pelago/MoreGames.h"
#include "PictureWorld.h"
#include "ScriptedLevel.h"
#include "TypedLevel.h"
#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DWorldData.h"
#include "platform/window/Messages.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowMessages.h"
#include "support/FakeClock.h"
#include "support/FixedTestWindow.h"
#include "support/TestMenusManager.h"

namespace pelago_test {
namespace {

using test::Renderer;
using Picture = std::vector<uint32_t>;

constexpr uint16_t kWidth = 1024;
constexpr uint16_t kHeight = 768;
// The middles of the sample's four replay cells, in level order: the gems' pink disc, the
// slide's pale tile, the gallery's red bull's eye and the mosaic's yellow diamond.
constexpr uint32_t kCellMiddles[4] = {0xE040A0, 0x80D0F0, 0xD03020, 0xF0D040};

struct Drawn {
  Picture grid, secondGrid, detail;
  uint32_t pages = 0;
  std::vector<C3DVector3> thumbnails;  // the replay items' places, each on its page
};

C3DVector3 Place(CMoreBase* screen, uint32_t item) {
  C3DVector3 at = {-1, -1, 0};
  if (C3DContainer* container = screen->GetRoot()->FindById(item)) container->GetPosition(&at);
  return at;
}

Drawn DrawLists(Renderer renderer) {
  Drawn drawn;
  test::FakeClock clock;
  clock.frequency = 3000;
  clock.counter = 1000;
  const SampleDataCopy sample;
  PictureSession session(renderer);
  test::FixedTestWindow window(u"PelagoMorePicture", u"Pelago lists", kWidth, kHeight);
  if (window.Handle() == nullptr) return drawn;
  PictureWorld world;
  CWorldData& data = *world.GetWorldData();
  const bool loaded = session.Load(&world, window.Handle(), kWidth, kHeight, sample);
  EXPECT_TRUE(loaded) << test::RendererName(renderer);
  if (loaded) {
    test::TestMenusManager menus(&data);
    data.focus = 1;
    data.clearColor = 0xFF000000;
    // The story's four mini-games, in the atlas's order.
    const uint32_t kinds[4] = {0xC005, 0xC004, 0xC003, 0xC002};
    std::vector<CScreenLayeredLevelBase*> levels;
    for (uint16_t i = 0; i < 4; ++i) levels.push_back(new pelago_test::TypedLevel(&data, i, kinds[i]));
    pelago_test::InstallLevels(&world, levels, -1);
    Picture last;
    world.onRendered = [&] { last = test::ReadBackBuffer(renderer, &data, kWidth, kHeight); };
    const auto frame = [&] {
      clock.counter += clock.frequency / 30;
      EXPECT_EQ(world.Frame(), RESULT_OK);
    };

    world.m_pMoreBonus = new CMoreBonus(&data, &menus);
    EXPECT_EQ(world.m_pMoreBonus->Load(0, 100.0f), RESULT_OK);
    world.m_ScreenState = kStateReplay;
    frame();
    frame();
    drawn.grid = last;
    drawn.pages = world.m_pMoreBonus->GetPageCount();
    for (uint32_t i = 0; i < 3; ++i) drawn.thumbnails.push_back(Place(world.m_pMoreBonus, i));
    // The next key shows the second page, with the fourth thumbnail.
    for (const uint32_t message : {platform::WM_KEYDOWN, platform::WM_KEYUP}) {
      const platform::WindowMessage record{window.Handle(), message, platform::VK_SPACE, 0};
      world.OnMessage(&record);
      frame();
    }
    drawn.secondGrid = last;
    drawn.thumbnails.push_back(Place(world.m_pMoreBonus, 3));
    world.CloseMoreBonus();

    world.m_pMoreGames = new CMoreGames(&data, &menus);
    EXPECT_EQ(world.m_pMoreGames->Load(0, 100.0f), RESULT_OK);
    world.m_ScreenState = kStateMoreGames;
    frame();
    const C3DVector3 entry = Place(world.m_pMoreGames, 1);
    const auto point = static_cast<platform::LPARAM>(static_cast<int32_t>(entry.x) | static_cast<int32_t>(entry.y) << 16);
    for (const uint32_t message : {platform::WM_LBUTTONDOWN, platform::WM_LBUTTONUP}) {
      const platform::WindowMessage record{window.Handle(), message, message == platform::WM_LBUTTONDOWN ? 1u : 0u,
                                           point};
      world.OnMessage(&record);
    }
    frame();
    frame();
    EXPECT_EQ(world.m_pMoreGames->GetDetailItem(), 1);
    drawn.detail = last;
    world.Release();
  } else {
    world.Release();
  }
  return drawn;
}

TEST(MorePictureTest, TheReplayPageShowsItsThumbnailsAndAClickedGameItsDescription) {
  const Renderer renderers[2] = {Renderer::OpenGL, Renderer::Direct3D};
  Drawn byRenderer[2];
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(test::RendererName(renderers[r]));
    byRenderer[r] = DrawLists(renderers[r]);
    const Drawn& drawn = byRenderer[r];
    ASSERT_EQ(drawn.grid.size(), size_t{kWidth} * kHeight);
    ASSERT_EQ(drawn.secondGrid.size(), size_t{kWidth} * kHeight);
    ASSERT_EQ(drawn.detail.size(), size_t{kWidth} * kHeight);
    // Three thumbnails a page at this size: the fourth on a page of its own.
    EXPECT_EQ(drawn.pages, 2u);
    const std::string name = test::RendererName(renderers[r]);
    EXPECT_TRUE(test::SavePicture("pelago_more_bonus_" + name, drawn.grid, kWidth, kHeight));
    EXPECT_TRUE(test::SavePicture("pelago_more_bonus_page2_" + name, drawn.secondGrid, kWidth, kHeight));
    EXPECT_TRUE(test::SavePicture("pelago_more_games_detail_" + name, drawn.detail, kWidth, kHeight));
    ASSERT_EQ(drawn.thumbnails.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      const C3DVector3& at = drawn.thumbnails[i];
      ASSERT_GE(at.x, 0.0f);
      ASSERT_GE(at.y, 0.0f);
      const Picture& page = i < 3 ? drawn.grid : drawn.secondGrid;
      const uint32_t pixel = page[static_cast<size_t>(at.y) * kWidth + static_cast<size_t>(at.x)];
      EXPECT_TRUE(NearRgb(pixel, kCellMiddles[i])) << "thumbnail " << i << " shows " << std::hex << pixel;
    }
    // The description is written on the black screen.
    size_t lit = 0;
    for (const uint32_t pixel : drawn.detail) lit += NearRgb(pixel, 0x000000) ? 0 : 1;
    EXPECT_GT(lit, 1000u);
  }
  for (const auto picture : {&Drawn::grid, &Drawn::secondGrid, &Drawn::detail}) {
    const Picture& a = byRenderer[0].*picture;
    const Picture& b = byRenderer[1].*picture;
    ASSERT_EQ(a.size(), b.size());
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i) differing += NearRgb(a[i], b[i]) ? 0 : 1;
    EXPECT_EQ(differing, 0u);
  }
}

}  // namespace
}  // namespace pelago_test
