// The harbour and the library as both renderers draw them in a real window on the test display,
// played from a new game on the sample: a help page, the harbour at entry, with an object fading
// and once it has gone, the library swaying, in the dark with the light at a point, and in its
// quiz; the toolbar, the hint gauge, the star and the particles over them. Each picture is kept
// as a PNG, and the two renderers' pictures must match as their own scenes do.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "BackBufferPicture.h"
#include "Pelago/GameData.h"
#include "Pelago/NavigationLayout.h"
#include "PictureWorld.h"
#include "PngPicture.h"
#include "ScenePlayer.h"
#include "ScenePoint.h"
#include "Screenshot/Screenshot.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsRandom.h"
#include "platform/window/WindowMessages.h"
#include "support/FakeClock.h"
#include "support/FixedTestWindow.h"
#include "support/ScopedVariable.h"
#include "support/TempFolder.h"

namespace pelago_test {
namespace {

using test::Renderer;
using Picture = std::vector<uint32_t>;

constexpr uint16_t kWidth = 1024;
constexpr uint16_t kHeight = 768;
constexpr int32_t kPictureHelpPage = 6;
enum : uint32_t { kShellA = 5 };
enum : uint32_t { kBook = 3, kCompass = 7, kHourglass = 6, kQuill = 8, kScroll = 9 };

uint32_t At(const Picture& picture, WindowPoint at) {
  return picture[static_cast<size_t>(at.y) * kWidth + static_cast<size_t>(at.x)] & 0xFFFFFF;
}

// What the probes look at besides the pictures.
struct Drawn {
  std::map<std::string, Picture> pictures;
  WindowPoint shell{}, besideShell{}, light{}, farFromLight{};
};

Drawn DrawScenes(Renderer renderer) {
  Drawn drawn;
  test::FakeClock clock;
  clock.frequency = 3000;
  clock.counter = 1000;
  const SampleDataCopy sample;
  // A save folder of the run's own: the help the other renderer's run has seen is unseen here.
  const test::TempFolder saves;
  const test::ScopedVariable appData("APPDATA", saves.path().c_str());
  PictureSession session(renderer);
  test::FixedTestWindow window(u"ScenePicture", u"Pelago scenes", kWidth, kHeight);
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
  data.timeFactor = 1.0;
  SeedRandom(&data.random, 7);
  // Clicks on the texts' buttons that land on the level as it returns never add up to the abuse
  // overlay here.
  world.GameData()->AbuseOverClick = 255;
  std::string wanted;
  world.onRendered = [&] {
    if (wanted.empty()) return;
    drawn.pictures[wanted] = test::ReadBackBuffer(renderer, &data, kWidth, kHeight);
    wanted.clear();
  };
  const auto frame = [&] {
    data.focus = 1;
    clock.counter += clock.frequency / 30;
    EXPECT_EQ(world.Frame(), RESULT_OK);
  };
  ScenePlayer player(world, frame, [&](uint32_t message, int x, int y, platform::WPARAM wParam) {
    const platform::WindowMessage record{window.Handle(), message, wParam, static_cast<platform::LPARAM>(x | (y << 16))};
    world.OnMessage(&record);
    frame();
  });
  const auto keep = [&](const std::string& name) {
    wanted = name;
    frame();
    EXPECT_TRUE(drawn.pictures.count(name)) << name;
  };

  // The new game's help, read on to its page of the pictures.
  EXPECT_EQ(world.NewGame(), RESULT_OK);
  for (int i = 0; i < 300 && world.m_ScreenState != kStateHelp; ++i) {
    if (world.m_ScreenState == kStateLevelTextRunning || world.m_ScreenState == kStateInGamePopup) {
      player.Navigate(kNavNext);
    } else {
      frame();
    }
  }
  for (int i = 0; i < 20 && world.GameData()->HelpPage != kPictureHelpPage; ++i) player.Navigate(kNavNext);
  EXPECT_EQ(world.GameData()->HelpPage, kPictureHelpPage);
  for (int i = 0; i < 30 && world.m_pScreenshot->m_alpha != 0.0f; ++i) frame();
  keep("help_6");
  player.Settle();

  // The harbour, then a shell fading out, then its place without it.
  CScreenLayeredLevelVossik* scene = player.Scene();
  keep("harbour_entry");
  drawn.shell = ScenePoint(data, *scene, kShellA);
  drawn.besideShell = ScenePoint(data, *scene, kShellA, -40.0f, 0.0f);
  player.ClickOn(*scene, kShellA);
  keep("harbour_fading");
  player.Frames(40);
  keep("harbour_found");

  // The library while it sways at entry.
  EXPECT_EQ(world.RequestLevel(2), RESULT_OK);
  for (int i = 0; i < 600 && (world.m_CurrentLevel != 2 || world.m_ScreenState != kStateLevel ||
                              world.m_pScreenshot->m_alpha != 0.0f);
       ++i) {
    const int32_t state = world.m_ScreenState;
    if (state == kStateLevelTextRunning || state == kStateInGamePopup || state == kStateObjective) {
      player.Navigate(kNavNext);
    } else if (state == kStateHelp) {
      player.Navigate(kNavClose);
    } else {
      frame();
    }
  }
  scene = player.Scene();
  if (scene == nullptr || world.m_CurrentLevel != 2) {
    ADD_FAILURE() << "the library did not start";
    world.Release();
    return drawn;
  }
  // The opening sway has mostly fallen while the transition faded: the picture takes it at half.
  scene->m_SwayTime = 0.5f;
  keep("library_swayed");
  player.Settle();
  for (int i = 0; i < 100 && scene->m_SwayTime > 0.0f; ++i) frame();
  for (uint32_t element = kBook; element <= kCompass; ++element) {
    if (player.ListedCount(element) == 0) continue;
    player.ClickOn(*scene, element, element == kHourglass ? -16.0f : 0.0f);
    player.Settle();
  }
  // The dark, lit where the scroll was found.
  for (int i = 0; i < 20 && scene->m_CurrentStage != 1; ++i) {
    player.Frames(10);
    player.Settle();
  }
  EXPECT_EQ(scene->m_CurrentStage, 1);
  drawn.light = ScenePoint(data, *scene, kScroll);
  drawn.farFromLight = {900, 150};
  player.ClickOn(*scene, kScroll);
  player.Settle();
  keep("library_light");
  player.ClickOn(*scene, kQuill, 0.0f, -24.0f);
  EXPECT_TRUE(player.PlayUntil(kLevelStateQuiz));
  player.Frames(15);  // the backdrop faded in
  keep("library_quiz");
  world.Release();
  return drawn;
}

TEST(ScenePictureTest, TheScenesLookAlikeOnBothRenderersWithWhatThePlayDid) {
  const Renderer renderers[2] = {Renderer::OpenGL, Renderer::Direct3D};
  Drawn drawn[2];
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(test::RendererName(renderers[r]));
    drawn[r] = DrawScenes(renderers[r]);
    ASSERT_EQ(drawn[r].pictures.size(), 7u);
    for (const auto& [name, picture] : drawn[r].pictures) {
      ASSERT_EQ(picture.size(), size_t{kWidth} * kHeight) << name;
      EXPECT_TRUE(test::SavePicture("scene_" + name + "_" + test::RendererName(renderers[r]), picture, kWidth, kHeight));
    }
    const auto& pictures = drawn[r].pictures;
    // The shell stands out from the sea beside it until it has gone.
    const Drawn& d = drawn[r];
    const Picture& entry = pictures.at("harbour_entry");
    const Picture& found = pictures.at("harbour_found");
    EXPECT_FALSE(NearRgb(At(entry, d.shell), At(entry, d.besideShell), 24));
    EXPECT_TRUE(NearRgb(At(found, d.shell), At(found, d.besideShell), 24));
    // The toolbar's bar lies over the sea at the screen's bottom.
    EXPECT_FALSE(NearRgb(At(entry, {512, 750}), At(entry, {512, 700}), 24));
    // In the dark only the light's round shows the scene.
    EXPECT_EQ(At(pictures.at("library_light"), d.farFromLight), 0u);
    EXPECT_NE(At(pictures.at("library_light"), d.light), 0u);
  }
  // As the renderers' own scenes: at least 99.5 percent of the pixels agree within 2 levels (the
  // bar's edge rows and the particles' blend over the dark differ).
  for (const auto& [name, picture] : drawn[0].pictures) {
    EXPECT_LE(DifferingPixels(picture, drawn[1].pictures.at(name)), picture.size() / 200) << name;
  }
}

}  // namespace
}  // namespace pelago_test
