// The sample's mosaic as both renderers draw it in a real window on the test display: a row
// dragged 30 units left with the copy that comes in on the right, a quarter turn half-way, a
// selected piece in the highlight colour, the solution overlay with its hole where the gap
// belongs, and the first help page. Cells are probed for the colours of the pieces the front
// picture gives them; each picture is kept as a PNG and the renderers' pictures match but on
// the screen's outermost rows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BackBufferPicture.h"
#include "PngPicture.h"
#include "JigsawFixture.h"
#include "Pelago/GameData.h"
#include "Pelago/ScreenLayeredLevelJigsaw.h"
#include "PictureWorld.h"
#include "Screenshot/Screenshot.h"
#include "Tarnel3D/3DMath.h"
#include "support/FakeClock.h"
#include "support/FixedTestWindow.h"

namespace pelago_test {
namespace {

using test::Renderer;
using Picture = std::vector<uint32_t>;

constexpr uint16_t kWidth = 1024;
constexpr uint16_t kHeight = 768;
constexpr float kLeft = 258.0f, kTop = 192.0f, kCell = 128.0f;
// The front picture's cells, as art/games.art paints them, under its pale inner frame.
constexpr uint32_t kCellColours[9] = {0xC04040, 0xE08030, 0xE0D040, 0x60B040, 0x40A0A0,
                                      0x4070D0, 0x7050C0, 0xC050A0, 0x808080};

uint32_t Pale(uint32_t colour) {
  uint32_t out = 0;
  for (int shift : {0, 8, 16}) {
    const uint32_t c = (colour >> shift) & 0xFF;
    out |= (c + (255 - c) * 0x40 / 255) << shift;
  }
  return out;
}

uint32_t Tinted(uint32_t colour, uint32_t tint) {
  uint32_t out = 0;
  for (int shift : {0, 8, 16}) out |= (((colour >> shift) & 0xFF) * ((tint >> shift) & 0xFF) / 255) << shift;
  return out;
}

// A board point in the lower left of a cell's inner frame, clear of the numeral and the arrow.
struct Probe {
  float x, y;
};
Probe InCell(int cell, float dx = -0.3f, float dy = 0.35f) {
  return {kLeft + (cell % 3 + 0.5f + dx) * kCell, kTop + (cell / 3 + 0.5f + dy) * kCell};
}

struct Scene {
  const char* name;
  std::function<void(CPelagoWorld&, CScreenLayeredLevelJigsaw&)> prepare;
  // Board points and the colour each shows, or shows not.
  std::vector<std::pair<Probe, uint32_t>> shows, showsNot;
};

const std::vector<Scene>& Scenes() {
  static const std::vector<Scene> scenes = {
      {"row_drag",
       [](CPelagoWorld&, CScreenLayeredLevelJigsaw& level) {
         level.CurrentJigsawStage()->flags |= kJigsawShift;
         level.m_DragRow = 1;
         level.m_DragOffset[0] = -30.0f;
       },
       // Row 1's first piece: 30 units left of its cell, and its copy on the right end of the row.
       {{{kLeft + 3 * kCell - 15, kTop + 1.85f * kCell}, Pale(kCellColours[3])},
        {InCell(4, -0.5f), Pale(kCellColours[4])}},
       {{{kLeft - 15, kTop + 1.85f * kCell}, Pale(kCellColours[3])}}},
      {"turn_half_way",
       [](CPelagoWorld&, CScreenLayeredLevelJigsaw& level) {
         level.m_Animation = kJigsawTurnAnimation;
         level.m_AnimatedCellA = 0;
         level.m_AppearProgress = 0.2f;  // half-way after the scene's two frames
       },
       {{InCell(0, 0.0f, 0.3f), Pale(kCellColours[0])}},
       // Turned by 45 degrees the piece leaves its cell's corners.
       {{{kLeft + 6, kTop + 6}, Pale(kCellColours[0])}}},
      {"selected",
       [](CPelagoWorld&, CScreenLayeredLevelJigsaw& level) { level.m_SelectedCell = 4; },
       {{InCell(4), Tinted(Pale(kCellColours[4]), 0xFFE080)}, {InCell(3), Pale(kCellColours[3])}},
       {}},
      {"overlay",
       [](CPelagoWorld& world, CScreenLayeredLevelJigsaw& level) {
         // The gap in the first cell: the overlay still leaves its hole in the last.
         std::swap(level.m_pPieces[0], level.m_pPieces[8]);
         world.m_ScreenState = kStateLevelOverlay;
       },
       {{InCell(0), Pale(kCellColours[0])}, {InCell(7), Pale(kCellColours[7])}},
       {{InCell(8), Pale(kCellColours[8])}}},
      {"help_page_15",
       [](CPelagoWorld& world, CScreenLayeredLevelJigsaw& level) {
         world.ShowHelpPager(level.GetHelpId());
         world.m_ScreenState = kStateHelp;
         world.m_PendingScreenState = kStateNone;
       },
       {},
       {}},
  };
  return scenes;
}

struct Drawn {
  std::vector<Picture> pictures;
  // Per scene, the screen points of its probes through the scene matrix it was drawn with.
  std::vector<std::vector<C3DVector3>> shows, showsNot;
  int firstHelpPage = 0;
};

Drawn DrawMosaic(Renderer renderer) {
  Drawn drawn;
  test::FakeClock clock;
  clock.frequency = 3000;
  clock.counter = 1000;
  const SampleDataCopy sample;
  PictureSession session(renderer);
  test::FixedTestWindow window(u"PelagoJigsawPicture", u"Pelago mosaic", kWidth, kHeight);
  if (window.Handle() == nullptr) return drawn;
  PictureWorld world;
  CWorldData& data = *world.GetWorldData();
  const bool loaded = session.Load(&world, window.Handle(), kWidth, kHeight, sample);
  EXPECT_TRUE(loaded) << test::RendererName(renderer);
  if (!loaded) {
    world.Release();
    return drawn;
  }
  data.focus = 1;
  data.clearColor = 0xFF000000;
  Picture last;
  world.onRendered = [&] { last = test::ReadBackBuffer(renderer, &data, kWidth, kHeight); };
  const auto frame = [&] {
    clock.counter += clock.frequency / 30;
    EXPECT_EQ(world.Frame(), RESULT_OK);
  };
  for (const Scene& scene : Scenes()) {
    SCOPED_TRACE(scene.name);
    CScreenLayeredLevelJigsaw* level = EnterJigsaw(&world, kMosaicIndex, MosaicDescription(&world));
    if (level == nullptr) break;
    CGameData& game = *world.GameData();
    frame();
    // The board in order, then the scene's own state; two frames let the camera settle.
    jigsaw::PutPiecesHome(level->Board());
    scene.prepare(world, *level);
    world.m_pScreenshot->m_alpha = 0.0f;
    frame();
    world.m_pScreenshot->m_alpha = 0.0f;
    frame();
    drawn.pictures.push_back(last);
    for (auto [probes, out] : {std::pair{&scene.shows, &drawn.shows}, std::pair{&scene.showsNot, &drawn.showsNot}}) {
      out->emplace_back();
      for (const auto& [probe, colour] : *probes) {
        C3DVector3 at;
        data.math->TransformPointXYZ(&at, probe.x, probe.y, 0.0f, &game.SceneMatrix);
        out->back().push_back(at);
      }
    }
    if (world.m_ScreenState == kStateHelp) drawn.firstHelpPage = game.HelpPage;
    world.ForgetCurrentLevel();
    level->Release();
  }
  world.Release();
  return drawn;
}

TEST(JigsawPictureTest, TheMosaicsPiecesDragsTurnsSelectionOverlayAndHelpPage) {
  const Renderer renderers[2] = {Renderer::OpenGL, Renderer::Direct3D};
  Drawn byRenderer[2];
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(test::RendererName(renderers[r]));
    byRenderer[r] = DrawMosaic(renderers[r]);
    const Drawn& drawn = byRenderer[r];
    ASSERT_EQ(drawn.pictures.size(), Scenes().size());
    EXPECT_EQ(drawn.firstHelpPage, 15);
    for (size_t s = 0; s < Scenes().size(); ++s) {
      const Scene& scene = Scenes()[s];
      SCOPED_TRACE(scene.name);
      const Picture& picture = drawn.pictures[s];
      ASSERT_EQ(picture.size(), size_t{kWidth} * kHeight);
      EXPECT_TRUE(test::SavePicture(std::string("pelago_mosaic_") + scene.name + "_" + test::RendererName(renderers[r]),
                                    picture, kWidth, kHeight));
      const auto pixel = [&](const C3DVector3& at) {
        return picture[static_cast<size_t>(at.y) * kWidth + static_cast<size_t>(at.x)] & 0xFFFFFF;
      };
      for (size_t k = 0; k < scene.shows.size(); ++k) {
        const uint32_t got = pixel(drawn.shows[s][k]);
        EXPECT_TRUE(NearRgb(got, scene.shows[k].second, 12)) << "probe " << k << " shows " << std::hex << got;
      }
      for (size_t k = 0; k < scene.showsNot.size(); ++k) {
        const uint32_t got = pixel(drawn.showsNot[s][k]);
        EXPECT_FALSE(NearRgb(got, scene.showsNot[k].second, 24)) << "probe " << k << " shows " << std::hex << got;
      }
    }
  }
  for (size_t s = 0; s < byRenderer[0].pictures.size() && s < byRenderer[1].pictures.size(); ++s) {
    const Picture& a = byRenderer[0].pictures[s];
    const Picture& b = byRenderer[1].pictures[s];
    ASSERT_EQ(a.size(), b.size());
    // The background's outline falls on the screen's first and last rows, half a pixel from a
    // pixel centre, where the two renderers' rules round it to neighbouring rows.
    size_t differing = 0;
    for (size_t i = 2 * size_t{kWidth}; i < a.size() - 2 * size_t{kWidth}; ++i) {
      differing += NearRgb(a[i], b[i]) ? 0 : 1;
    }
    EXPECT_EQ(differing, 0u) << Scenes()[s].name;
  }
}

}  // namespace
}  // namespace pelago_test
