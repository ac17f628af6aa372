// Whole lifetimes on the real renderers (OpenGL, and Direct3D over the device layer's OpenGL back
// end) with the real audio and network modules in a real window: the end-to-end world through its
// load, frames with menus, text, particles, a sound and music, an Alt+Enter into full screen and
// back, and its release; and an Ogg video with sound played to its end. Whatever the world made
// must be given back before the modules are released: every renderer, audio and network list is
// looked at right then. The sanitizer build and valgrind check that nothing else is left.
// TARNEL_LIFETIME_FRAMES sets how many frames run between the steps (fewer under valgrind).
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EndToEnd/AudioCapture.h"
#include "EndToEnd/EndToEndWorld.h"
#include "EndToEnd/ProgramRunFixture.h"
#include "EndToEnd/SceneArchive.h"
#include "LifetimeFrames.h"
#include "ListWatch.h"
#include "Music/MusicManager.h"
#include "Sounds/SoundsManager.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DVideo.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/AudioObject.h"
#include "Tarnel3D/DestroyModule.h"
#include "Tarnel3D/NetworkEngine.h"
#include "TarnelAudio/AudioEngineDX81.h"
#include "TarnelNetwork/CreateNetworkOS.h"
#include "TarnelUtils/ModuleRegistry.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsParameters.h"
#include "TarnelUtils/UtilsRandom.h"
#include "TarnelUtils/UtilsTables.h"
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8gl/GLBackend.h"
#include "platform/window/Display.h"
#include "platform/window/Messages.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowClass.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowObject.h"
#include "platform/window/WindowProperties.h"
#include "platform/window/WindowStyles.h"
#include "support/ExternalTool.h"
#include "support/FakeClock.h"
#include "support/TempFolder.h"
#include "support/Text16.h"
#include "support/XvfbDisplay.h"
#include "textwrite/TextWriter.h"

namespace test {
namespace {

// The window class is the title the world rebuilds its window with on a display-mode change.
constexpr const char16_t* kClass = u"TarnelLifetimes";
// The design size, which is also the test display's, so full screen is a mode it offers.
constexpr uint16_t kWidth = kRunWidth;
constexpr uint16_t kHeight = kRunHeight;
constexpr uint32_t kFullScreenStyle = 0x96080000;

class LifetimesTest : public ProgramRunFixture<::testing::TestWithParam<Renderer>> {
 protected:
  void SetUp() override {
    std::string problem;
    ASSERT_TRUE(EnsurePrivateDisplay(kWidth, kHeight, &problem)) << problem;
    ASSERT_NO_FATAL_FAILURE(Prepare(kClass, u"Lifetimes", {{0, u"Hello, islands!"}}));
  }

  // The program's start with every module, the renderer's lists watched at its release.
  void Start() {
    const RegisterRenderer registration = [](Renderer which, ModuleRegistry* registry) {
      return which == Renderer::OpenGL ? RegisterWatchedGL(registry) : RegisterWatchedDX81(registry);
    };
    ASSERT_NO_FATAL_FAILURE(ProgramRunFixture::Start(GetParam(), registration, true));
    world->fakeDisplayMode = false;
    WatchListsAtRelease(world.get(), &released);
  }

  // What the game loads, with the font pages of the first language.
  void LoadGame() {
    ASSERT_NO_FATAL_FAILURE(ProgramRunFixture::LoadGame());
    ASSERT_EQ(world->LoadFontPages(0), RESULT_OK);
  }

  // Releases the world and checks that every list was empty when its modules were released.
  void StopWithEmptyLists() {
    EXPECT_EQ(Data().lastResult, RESULT_OK) << "an error was recorded on the way";
    Stop();
    ASSERT_TRUE(released.taken) << "the renderer was not released";
    EXPECT_GE(released.lists.size(), 13u) << "audio or network engine missing at release";
    for (const auto& [name, count] : released.lists) EXPECT_EQ(count, 0u) << name << " still listed at release";
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) StepFrame();
  }

  void AltEnter() {
    ASSERT_TRUE(platform::PostMessageW(record.window, platform::WM_SYSKEYDOWN, platform::VK_RETURN, 1));
    StepFrame();
    ASSERT_TRUE(platform::PostMessageW(record.window, platform::WM_SYSKEYUP, platform::VK_RETURN, 1));
    StepFrame();
  }

  // The world's window and flag, the window's style and size, and the display itself.
  void ExpectFullScreen(bool full) {
    ASSERT_TRUE(platform::IsWindow(record.window));
    EXPECT_EQ(Data().window, record.window);
    EXPECT_EQ(Data().fullScreen, full ? 1 : 0);
    EXPECT_EQ(Data().modeChange, 0);
    EXPECT_EQ(record.window->style == kFullScreenStyle, full);
    EXPECT_EQ((SDL_GetWindowFlags(record.window->sdl) & SDL_WINDOW_FULLSCREEN) != 0, full);
    platform::RECT client{};
    ASSERT_TRUE(platform::GetClientRect(record.window, &client));
    EXPECT_EQ(client.right, kWidth);
    EXPECT_EQ(client.bottom, kHeight);
    if (full) {
      platform::RECT outer{};
      ASSERT_TRUE(platform::GetWindowRect(record.window, &outer));
      EXPECT_EQ(outer.left, 0);
      EXPECT_EQ(outer.top, 0);
      EXPECT_EQ(outer.right, kWidth);
      EXPECT_EQ(outer.bottom, kHeight);
    }
    EXPECT_EQ(platform::GetSystemMetrics(platform::SM_CXSCREEN), kWidth);
    EXPECT_EQ(platform::GetSystemMetrics(platform::SM_CYSCREEN), kHeight);
  }

  AudioCapture audio{folder.File("heard.raw")};
  ListCounts released;
};

TEST_P(LifetimesTest, TheWorldLivesThroughFramesAndAltEnterAndGivesEverythingBack) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(LoadGame());
  const int frames = FramesPerStep();
  world->menusShown = true;
  world->text = Coded(u"Hello, islands!");
  const C3DVector3 at{160.0f, 170.0f, 0.0f};
  const C3DVector3 velocity{0.5f, -2.0f, 0.0f};
  ASSERT_NE(world->effects->AddGrow(&at, 0, 12, 0, 1.0f, 0xFFFF8040, nullptr), nullptr);
  ASSERT_NE(world->effects->AddSpark(&at, 1, 4, 2, &velocity, 0.1f, 1.0f, 0xFFFFFF80, nullptr), nullptr);
  ASSERT_NE(world->effects->AddLoop(&at, 2, 10, 3, 0.5f, 1, 0xFF40FF40, nullptr), nullptr);
  ASSERT_EQ(world->m_pSoundsManager->AddSound(0, 0), RESULT_OK);
  ASSERT_EQ(world->m_pSoundsManager->GetSound(0)->Play(), RESULT_OK);
  ASSERT_EQ(world->m_pMusicManager->PlayMusic(nullptr, 0), RESULT_OK);
  // A client made and given back by its user, as the scoreboard does.
  CNetworkClientHTTPBase* client = world->m_pNetworkEngine->CreateClientHTTP(nullptr, nullptr);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(world->m_pNetworkEngine->DeleteClientHTTP(client), RESULT_OK);
  Frames(frames);
  ASSERT_NO_FATAL_FAILURE(ExpectFullScreen(false));

  ASSERT_NO_FATAL_FAILURE(AltEnter());
  {
    SCOPED_TRACE("full screen");
    ASSERT_NO_FATAL_FAILURE(ExpectFullScreen(true));
  }
  Frames(frames);
  ASSERT_NO_FATAL_FAILURE(AltEnter());
  {
    SCOPED_TRACE("back in a window");
    ASSERT_NO_FATAL_FAILURE(ExpectFullScreen(false));
  }
  Frames(frames);
  world->m_pMusicManager->SetVolume(0.0f, 1);
  StopWithEmptyLists();
}

TEST_P(LifetimesTest, AVideoWithSoundPlaysToItsEndAndGivesEverythingBack) {
  const std::string path = folder.File("clip.ogv");
  ASSERT_TRUE(RunTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x32:rate=25:duration=3",
                                 "-f", "lavfi", "-i", "sine=frequency=440:duration=3:sample_rate=22050", "-ac", "2",
                                 "-pix_fmt", "yuv420p", "-c:v", "libtheora", "-c:a", "libvorbis", path}));
  ASSERT_NO_FATAL_FAILURE(Start());
  C3DEngine* renderer = world->m_p3DEngine;
  C3DVideo* video = renderer->CreateVideo(0, 0);
  ASSERT_NE(video, nullptr);
  ASSERT_EQ(video->LoadFromFile(ToUtf16(path).c_str()), RESULT_OK);
  EXPECT_NE(video->GetSound(), nullptr) << "the video's sound does not go through the audio engine";
  // The pictures follow the sound, which the device plays in real time.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!video->IsFinished() && std::chrono::steady_clock::now() < end) {
    video->Update();
    StepFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(video->IsFinished());
  EXPECT_NE(video->GetTexture(), nullptr);
  // Its sound was streamed and heard. (Three seconds, since the sound decoded ahead of the end of
  // the data, its last second, is stopped unheard when the data ends.)
  EXPECT_GT(audio.Peak(0), 1000);
  EXPECT_EQ(renderer->DeleteVideo(video), RESULT_OK);
  StopWithEmptyLists();
}

INSTANTIATE_TEST_SUITE_P(Renderers, LifetimesTest, ::testing::Values(Renderer::OpenGL, Renderer::Direct3D),
                         [](const ::testing::TestParamInfo<Renderer>& info) {
                           return info.param == Renderer::OpenGL ? std::string("GL") : std::string("DX81");
                         });

}  // namespace
}  // namespace test
