// The toolbar as both renderers draw it in a real window on the test display, over the sample's
// data: the bar with its names and the side column, the side cells in both looks, the look
// switch at both ends of its slide, and a touch marker that fades away. Each picture is kept as
// a PNG; the two renderers' pictures match but inside the switch's clip, which Direct3D 8.1 has
// no scissor for.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BackBufferPicture.h"
#include "Pelago/Toolbar.h"
#include "Tarnel3D/3DContainerObject.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/QuadGroups.h"
#include "Tarnel3D/WorldModules.h"
#include "Pelago/TouchScreen.h"
#include "PictureWorld.h"
#include "PngPicture.h"
#include "ScriptedLevel.h"
#include "Screenshot/Screenshot.h"
#include "Tarnel3D/3DWorldData.h"
#include "support/FakeClock.h"
#include "support/FixedTestWindow.h"
#include "support/RendererKind.h"

namespace {

using pelago_test::NearRgb;
using test::Renderer;
using Picture = std::vector<uint32_t>;

// Half the design size: the column is 32 wide, the bar about 30 high.
constexpr uint16_t kWidth = 512;
constexpr uint16_t kHeight = 384;

uint32_t At(const Picture& picture, int x, int y) { return picture[static_cast<size_t>(y) * kWidth + x] & 0xFFFFFF; }

// One scene of the toolbar: what it sets up before its frames and what it draws in each.
struct Scene {
  const char* name;
  std::function<void(CPelagoWorld&, pelago_test::ScriptedLevel&)> prepare;
  std::function<void(CToolbar&)> draw;
  int frames = 1;
};

// The level frame updates and draws the bar, its list and its side column itself.
void DrawNothingMore(CToolbar&) {}

const std::vector<Scene>& Scenes() {
  static const std::vector<Scene> scenes = {
      {"bar",
       [](CPelagoWorld& world, pelago_test::ScriptedLevel&) {
         CToolbar* toolbar = world.m_pToolbar;
         toolbar->m_MaximumShown = 5;
         const float icon[2] = {56.0f, 56.0f};
         toolbar->AddEntry(1, 0, 0, icon, false);  // the title
         toolbar->AddEntry(2, 0, 0, icon, false);  // "The End"
         toolbar->RefreshButtons();
       },
       DrawNothingMore},
      {"images",
       [](CPelagoWorld& world, pelago_test::ScriptedLevel& level) {
         // The scene's silhouettes: three quads of 56 units showing the zoom cell's lens.
         C3DEngine* renderer = RendererOf(world.GetWorldData());
         C3DObject* model = renderer->CreateObject(0x28010, 0x20C29);
         ASSERT_EQ(model->Create(3, 12, 12), RESULT_OK);
         model->Lock();
         for (uint32_t group = 0; group < 3; ++group) {
           const uint32_t first = group * 4;
           model->SetVertex(first, -28, -28, 0, 0xFFFFFFFF, 0.5f, 0.0f, 0, 0, 0, 0);
           model->SetVertex(first + 1, 28, -28, 0, 0xFFFFFFFF, 1.0f, 0.0f, 0, 0, 0, 0);
           model->SetVertex(first + 2, -28, 28, 0, 0xFFFFFFFF, 0.5f, 0.5f, 0, 0, 0, 0);
           model->SetVertex(first + 3, 28, 28, 0, 0xFFFFFFFF, 1.0f, 0.5f, 0, 0, 0, 0);
           SetQuadGroup(model, group);
         }
         model->Unlock(1);
         C3DObject* atlas = static_cast<C3DContainerObject*>(world.m_pToolbar->Buttons()->FindById(2))->GetObject();
         model->SetTexture(atlas->GetGroupTexture(2, 0), 0);
         level.m_pSilhouetteModel = model;
         level.m_ElementCount = 3;
         CToolbar* toolbar = world.m_pToolbar;
         ASSERT_EQ(toolbar->SetMode(kToolbarImagesAndTexts), RESULT_OK);
         toolbar->m_MaximumShown = 5;
         const float icon[2] = {56.0f, 56.0f};
         toolbar->AddEntry(1, 0, 0, icon, false);
         toolbar->AddEntry(1, 0, 0, icon, false);  // "2 x " before the icon
         toolbar->AddEntry(2, 0, 1, icon, false);
         toolbar->AddEntry(3, 7, 2, icon, false);  // a level the world does not have: no icon
       },
       DrawNothingMore},
      {"cells",
       [](CPelagoWorld& world, pelago_test::ScriptedLevel& level) {
         world.m_ObjectiveText = 1;
         level.maxZoom = 1.0f;
         world.m_pToolbar->RefreshButtons();
       },
       [](CToolbar& toolbar) { toolbar.RenderButtons(); }},
      {"switch_on",
       [](CPelagoWorld& world, pelago_test::ScriptedLevel& level) {
         level.m_Parallax = 1;
         world.m_pToolbar->SetSwitch(false, false, false);
       },
       [](CToolbar& toolbar) {
         toolbar.RenderSwitchInBar();
         toolbar.RenderSwitch(kHeight / 2.0f, true);
       }},
      {"switch_off",
       [](CPelagoWorld& world, pelago_test::ScriptedLevel& level) {
         level.m_Parallax = 1;
         world.m_pToolbar->SetSwitch(true, false, false);
         world.GetWorldData()->timeFactor = 1.0;
         for (int i = 0; i < 3; ++i) world.m_pToolbar->Update();  // slid to its end
       },
       [](CToolbar& toolbar) {
         toolbar.RenderSwitchInBar();
         toolbar.RenderSwitch(kHeight / 2.0f, false);
       }},
      {"touch", [](CPelagoWorld& world, pelago_test::ScriptedLevel&) { world.m_pTouchScreen->ShowMarker(256, 192, 0); },
       [](CToolbar&) {}},
      {"touch_gone", [](CPelagoWorld& world, pelago_test::ScriptedLevel&) { world.m_pTouchScreen->ShowMarker(256, 192, 0); },
       [](CToolbar&) {}, 15},
  };
  return scenes;
}

Picture DrawScene(Renderer renderer, const Scene& scene) {
  Picture last;
  test::FakeClock clock;
  clock.frequency = 3000;
  clock.counter = 1000;
  pelago_test::PictureSession session(renderer);
  const pelago_test::SampleDataCopy sample;
  test::FixedTestWindow window(u"PelagoToolbarPicture", u"Pelago toolbar", kWidth, kHeight);
  if (window.Handle() == nullptr) return last;
  pelago_test::PictureWorld world;
  CWorldData& data = *world.GetWorldData();
  const bool loaded = session.Load(&world, window.Handle(), kWidth, kHeight, sample);
  EXPECT_TRUE(loaded);
  if (loaded) {
    data.focus = 1;
    data.clearColor = 0xFF000000;
    auto* level = new pelago_test::ScriptedLevel(&data, 2048.0f, 1536.0f);
    pelago_test::InstallLevels(&world, {level});
    world.m_ScreenState = kStateLevel;
    world.m_PendingScreenState = kStateNone;
    world.m_pScreenshot->m_alpha = 0.0f;
    scene.prepare(world, *level);
    world.onRendered = [&] {
      scene.draw(*world.m_pToolbar);
      last = test::ReadBackBuffer(renderer, &data, kWidth, kHeight);
    };
    for (int frame = 0; frame < scene.frames; ++frame) {
      clock.counter += clock.frequency / 30;
      EXPECT_EQ(world.Frame(), RESULT_OK);
    }
    // The silhouettes are the scene's; this stand-in scene leaves them to its maker.
    if (level->m_pSilhouetteModel != nullptr) RendererOf(&data)->DeleteObject(level->m_pSilhouetteModel);
  }
  world.Release();
  return last;
}

TEST(ToolbarPictureTest, BarCellsSwitchAndTouchMarkerAlikeOnBothRenderers) {
  const Renderer renderers[2] = {Renderer::OpenGL, Renderer::Direct3D};
  for (const Scene& scene : Scenes()) {
    SCOPED_TRACE(scene.name);
    Picture pictures[2];
    for (int r = 0; r < 2; ++r) {
      pictures[r] = DrawScene(renderers[r], scene);
      ASSERT_EQ(pictures[r].size(), size_t{kWidth} * kHeight);
      EXPECT_TRUE(test::SavePicture(std::string("pelago_toolbar_") + scene.name + "_" +
                                        test::RendererName(renderers[r]),
                                    pictures[r], kWidth, kHeight));
    }
    // The switch's clip: a 55 x 64 box around the screen's centre.
    const bool switchScene = std::string(scene.name).rfind("switch", 0) == 0;
    size_t off = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const bool nearClip = x >= 256 - 64 && x < 256 + 64 && y >= 192 - 40 && y < 192 + 40;
        if (switchScene && nearClip) continue;
        off += NearRgb(At(pictures[0], x, y), At(pictures[1], x, y), 8) ? 0 : 1;
      }
    }
    EXPECT_LT(off, size_t{kWidth} * kHeight / 200) << "the renderers' pictures differ";
  }
}

TEST(ToolbarPictureTest, ThePartsStandWhereAPlayerSeesThem) {
  for (const Renderer renderer : {Renderer::OpenGL, Renderer::Direct3D}) {
    SCOPED_TRACE(test::RendererName(renderer));
    const std::vector<Scene>& scenes = Scenes();
    const Picture bar = DrawScene(renderer, scenes[0]);
    ASSERT_EQ(bar.size(), size_t{kWidth} * kHeight);
    // The column's light right edge, its darker body, and the bar's own colour at its far end.
    EXPECT_TRUE(NearRgb(At(bar, 29, 100), 0xC8A064, 24)) << std::hex << At(bar, 29, 100);
    EXPECT_FALSE(NearRgb(At(bar, 10, 100), 0xC8A064, 40)) << std::hex << At(bar, 10, 100);
    EXPECT_TRUE(NearRgb(At(bar, 490, kHeight - 10), 0x181410, 8)) << std::hex << At(bar, 490, kHeight - 10);
    EXPECT_TRUE(NearRgb(At(bar, 300, 200), 0x000000, 4));
    // The names are written in the bar in its light text colour, inside the frame's rim.
    size_t lettered = 0;
    for (int y = kHeight - 22; y < kHeight - 4; ++y) {
      for (int x = 36; x < 300; ++x) lettered += (At(bar, x, y) >> 8 & 0xFF) > 120 ? 1 : 0;
    }
    EXPECT_GT(lettered, 100u);
    // The zoom cell's lens, clear in play, grey when the zoom is fixed; the objective's blue face
    // only once there is an objective.
    EXPECT_TRUE(NearRgb(At(bar, 12, 274), 0x9AC8E8, 40)) << std::hex << At(bar, 12, 274);
    EXPECT_TRUE(NearRgb(At(bar, 7, 233), 0x3A3A3A, 30)) << std::hex << At(bar, 7, 233);
    // In images mode the lens silhouettes stand in the bar, a light "2 x " before the first.
    const Picture images = DrawScene(renderer, scenes[1]);
    ASSERT_EQ(images.size(), bar.size());
    size_t lens = 0;
    for (int y = kHeight - 60; y < kHeight; ++y) {
      for (int x = 32; x < kWidth; ++x) lens += NearRgb(At(images, x, y), 0x9AC8E8, 40) ? 1 : 0;
    }
    EXPECT_GT(lens, 100u);
    const Picture cells = DrawScene(renderer, scenes[2]);
    ASSERT_EQ(cells.size(), bar.size());
    EXPECT_TRUE(NearRgb(At(cells, 12, 274), 0x4A4A4A, 30)) << std::hex << At(cells, 12, 274);
    EXPECT_TRUE(NearRgb(At(cells, 7, 233), 0x1E3A5A, 30)) << std::hex << At(cells, 7, 233);
    // The pause cell between its two bars.
    EXPECT_TRUE(NearRgb(At(cells, 15, 322), 0x5A1E1E, 40)) << std::hex << At(cells, 15, 322);
    // The switch's back part shows its green half when on and its red half when off.
    const Picture on = DrawScene(renderer, scenes[3]);
    const Picture off = DrawScene(renderer, scenes[4]);
    ASSERT_EQ(on.size(), bar.size());
    ASSERT_EQ(off.size(), bar.size());
    EXPECT_TRUE(NearRgb(At(on, 265, 176), 0x2A6A3A, 30)) << std::hex << At(on, 265, 176);
    EXPECT_TRUE(NearRgb(At(off, 265, 176), 0x6A2A2A, 30)) << std::hex << At(off, 265, 176);
    // A marker after a press, gone 14 frames later.
    const uint32_t marker = At(DrawScene(renderer, scenes[5]), 256, 192);
    EXPECT_GT(marker >> 16 & 0xFF, 180u) << std::hex << marker;
    EXPECT_LT(marker & 0xFF, 60u) << std::hex << marker;
    EXPECT_TRUE(NearRgb(At(DrawScene(renderer, scenes[6]), 256, 192), 0x000000, 4));
  }
}

}  // namespace
