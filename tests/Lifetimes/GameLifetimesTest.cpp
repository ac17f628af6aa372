// The game's whole lifetime on the real renderers with the real audio module in a real window:
// the program's world loaded over a copy of the built sample data, a new game started from the
// main menu, then one level of each kind (the harbour scene, the match-3, the sliding blocks,
// the shooting gallery and the tile puzzle) entered through the level loading states, played for
// TARNEL_LIFETIME_FRAMES frames and a click, and left for the next one, the last through the
// pause dialog for the main menu; then the program's end. Every renderer and audio list must be empty when the world
// releases its renderer; the sanitizer build and valgrind check that nothing else is left.
// Input goes in only as window messages.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EndToEnd/AudioCapture.h"
#include "LifetimeFrames.h"
#include "ListWatch.h"
#include "Pelago/Menus.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Pelago/Toolbar.h"
#include "SampleWorld.h"
#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelAudio/AudioEngineDX81.h"
#include "TarnelUtils/ModuleRegistry.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsParameters.h"
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8gl/GLBackend.h"
#include "platform/window/Messages.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowClass.h"
#include "platform/window/WindowMessages.h"
#include "support/FakeClock.h"
#include "support/RendererKind.h"
#include "support/ScopedVariable.h"
#include "support/TempFolder.h"
#include "support/Text16.h"
#include "support/XvfbDisplay.h"

namespace test {
namespace {

constexpr const char16_t* kClass = u"PelagoLifetimes";
// The window is the size of the other lifetimes' display, and the game's screen with it: a small
// window keeps the software renderer quick under valgrind.
constexpr uint16_t kWidth = 320;
constexpr uint16_t kHeight = 240;
constexpr int32_t kAudioDX81 = 2;
constexpr int64_t kFrequency = 3000;
// The toolbar's pause button among its cells.
constexpr uint32_t kPauseCell = 4;
constexpr uint32_t kPauseMainMenuItem = 18;
constexpr uint32_t kPlayItem = 0;

struct StoryLevel {
  const char* name;
  int32_t index;
};
const StoryLevel kLevels[] = {{"harbour", 0}, {"gems", 1}, {"slide", 3}, {"gallery", 4}, {"mosaic", 5}};

class GameLifetimesTest : public ::testing::TestWithParam<Renderer> {
 protected:
  void SetUp() override {
    std::string problem;
    ASSERT_TRUE(EnsurePrivateDisplay(kWidth, kHeight, &problem)) << problem;
    static const bool held = platform::backend::AcquireVideo();
    ASSERT_TRUE(held);
    const platform::WNDCLASSW windowClass{0, &ManagedWorldWindowProcedure, nullptr, kClass};
    ASSERT_NE(platform::RegisterClassW(&windowClass), 0);
    clock.frequency = kFrequency;
    clock.counter = 1000;
  }
  void TearDown() override {
    Stop();
    platform::UnregisterClassW(kClass, nullptr);
  }

  // The program's start: stores, archive and data folder, the watched renderer and the real
  // audio module, the main window and the world's load.
  void Start() {
    if (GetParam() == Renderer::Direct3D) {
      backend = std::make_unique<platform::d3d8gl::GLBackend>();
      platform::d3d8::SetBackend(backend.get());
    }
    world = CreateWorld();
    ASSERT_NE(world, nullptr);
    engineText = ReadFileBytes(PELAGO_SAMPLE_SOURCES "/params/engine.ini");
    gameText = ReadFileBytes(PELAGO_SAMPLE_SOURCES "/params/game.ini");
    engineStore = std::make_unique<CUtilsParameters>(reinterpret_cast<const uint8_t*>(engineText.data()),
                                                     static_cast<int32_t>(engineText.size()));
    gameStore = std::make_unique<CUtilsParameters>(reinterpret_cast<const uint8_t*>(gameText.data()),
                                                   static_cast<int32_t>(gameText.size()));
    dataFolder = ToUtf16(data.DataFolder());
    archive = ToUtf16(data.ArchivePath());
    ASSERT_EQ(world->SetParameters(engineStore.get(), gameStore.get(), nullptr, archive.c_str(), 0, FindPackerEntry,
                                   nullptr),
              RESULT_OK);
    ASSERT_EQ(world->SetPaths(u"Sample", dataFolder.c_str(), 0, 0), RESULT_OK);
    CWorldData& record = *world->GetWorldData();
    ModuleEntry* entry = GetParam() == Renderer::OpenGL ? RegisterWatchedGL(&record.modules)
                                                        : RegisterWatchedDX81(&record.modules);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(RegisterAudioDX81(&record.modules), nullptr);
    ASSERT_EQ(ValidPlatform(entry->descriptor->id, kAudioDX81, 0, 0, &record.modules), RESULT_OK);
    world->LoadOptions(u"Sample", dataFolder.c_str(), 0, 0);
    ASSERT_EQ(world->CreateMainWindow(kWidth, kHeight, 0, 0, kClass, u"Pelago", &window, nullptr), RESULT_OK);
    ASSERT_EQ(world->Load(window.window, kWidth, kHeight, 32, 0, 0, 0, 1, dataFolder.c_str(), kWorldSizeFromVirtual,
                          kWorldSizeFromVirtual),
              RESULT_OK);
    ASSERT_EQ(world->ShowMainWindow(&window), RESULT_OK);
    ASSERT_NE(world->m_pAudioEngine, nullptr) << "the real audio module did not start";
    WatchListsAtRelease(world, &released);
  }

  // The program's end: the world, its window, the device layer's back end.
  void Stop() {
    if (world == nullptr) return;
    EXPECT_EQ(world->Release(), RESULT_OK);
    if (window.window != nullptr) world->DestroyMainWindow(&window);
    delete world;
    world = nullptr;
    if (backend != nullptr) platform::d3d8::SetBackend(nullptr);
    backend.reset();
    platform::WindowMessage message;
    while (platform::PeekMessageW(&message)) {
    }
  }

  // One frame of a thirtieth of a second, the window's messages delivered first, with focus.
  void Frame() {
    platform::WindowMessage message;
    while (platform::PeekMessageW(&message)) {
      platform::TranslateMessage(&message);
      platform::DispatchMessageW(&message);
    }
    world->GetWorldData()->focus = 1;
    clock.counter += kFrequency / 30;
    ASSERT_EQ(world->Frame(), RESULT_OK);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) ASSERT_NO_FATAL_FAILURE(Frame());
  }
  // A message at a point of the screen, whose units are the window's pixels here.
  void Post(uint32_t message, platform::WPARAM wParam, C3DVector3 at) {
    const auto x = static_cast<int32_t>(at.x), y = static_cast<int32_t>(at.y);
    ASSERT_TRUE(platform::PostMessageW(window.window, message, wParam, static_cast<platform::LPARAM>(x | (y << 16))));
  }
  void Click(C3DVector3 at) {
    Post(platform::WM_MOUSEMOVE, 0, at);
    Post(platform::WM_LBUTTONDOWN, 1, at);
    ASSERT_NO_FATAL_FAILURE(Frame());
    Post(platform::WM_LBUTTONUP, 0, at);
    ASSERT_NO_FATAL_FAILURE(Frame());
  }
  void Key(platform::WPARAM key) {
    ASSERT_TRUE(platform::PostMessageW(window.window, platform::WM_KEYDOWN, key, 0));
    ASSERT_TRUE(platform::PostMessageW(window.window, platform::WM_CHAR, key, 0));
    ASSERT_NO_FATAL_FAILURE(Frame());
    ASSERT_TRUE(platform::PostMessageW(window.window, platform::WM_KEYUP, key, 0));
    ASSERT_NO_FATAL_FAILURE(Frame());
  }
  void ClickItem(uint32_t id) {
    C3DContainer* item = world->m_pMenuDialog->m_pPanel->FindById(id);
    ASSERT_NE(item, nullptr) << id;
    C3DVector3 at{};
    item->GetPosition(&at);
    ASSERT_NO_FATAL_FAILURE(Click(at));
  }
  // Frames until the state, a click on every intro logo and Enter on every text, objective and
  // help page on the way.
  void FramesUntil(int32_t state) {
    for (int i = 0; i < 900 && (world->m_ScreenState != state || world->m_PendingScreenState != kStateNone); ++i) {
      const int32_t now = world->m_ScreenState;
      if (now == kStateLevelTextRunning || now == kStateInGamePopup || now == kStateObjective || now == kStateHelp) {
        ASSERT_NO_FATAL_FAILURE(Key(platform::VK_RETURN));
      } else if (now >= kStateLogo0 && now <= kStateLogo3 && world->m_PendingScreenState == kStateNone) {
        ASSERT_NO_FATAL_FAILURE(Click({kWidth / 2.0f, kHeight / 2.0f, 0.0f}));  // cuts the logo short
      } else {
        ASSERT_NO_FATAL_FAILURE(Frame());
      }
    }
    ASSERT_EQ(world->m_ScreenState, state);
    // A frame of the state before the player acts: a load drops the messages of its frame.
    ASSERT_NO_FATAL_FAILURE(Frame());
  }

  TempFolder folder;
  AudioCapture audio{folder.File("heard.raw")};
  TempFolder appData;
  ScopedVariable appDataVariable{"APPDATA", appData.path().c_str()};
  FakeClock clock;
  pelago_test::SampleDataCopy data;
  std::unique_ptr<platform::d3d8gl::GLBackend> backend;
  std::string engineText, gameText;
  std::unique_ptr<CUtilsParameters> engineStore, gameStore;
  std::u16string dataFolder, archive;
  CPelagoWorld* world = nullptr;
  ManagedWindowRecord window{};
  ListCounts released;
};

TEST_P(GameLifetimesTest, EveryKindOfLevelIsEnteredPlayedAndLeftAndEverythingIsGivenBack) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const int frames = FramesPerStep();
  ASSERT_NO_FATAL_FAILURE(FramesUntil(kStateMenu));
  // A new game for a player who types a name.
  ASSERT_NO_FATAL_FAILURE(ClickItem(kPlayItem));
  ASSERT_EQ(world->m_pMenuDialog->m_dialogKind, kDialogProfileName);
  for (const char16_t c : std::u16string(u"ANN")) ASSERT_NO_FATAL_FAILURE(Key(c));
  ASSERT_NO_FATAL_FAILURE(Key(platform::VK_RETURN));
  ASSERT_EQ(world->GameData()->PlayMode, kPlayStory);
  const CScreenLayeredLevelBase* left = nullptr;
  for (const StoryLevel& story : kLevels) {
    SCOPED_TRACE(story.name);
    // The story's request for the level, as the one before it makes it once won: entering it
    // leaves the one before.
    ASSERT_EQ(world->RequestLevel(story.index), RESULT_OK);
    ASSERT_NO_FATAL_FAILURE(Frame());  // the level loading begins
    ASSERT_NO_FATAL_FAILURE(FramesUntil(kStateLevel));
    ASSERT_EQ(world->m_CurrentLevel, story.index);
    ASSERT_EQ(world->Level(story.index)->m_Loaded, 1);
    if (left != nullptr) EXPECT_EQ(left->m_Loaded, 0) << "the level left still holds its models";
    left = world->Level(story.index);
    ASSERT_NO_FATAL_FAILURE(Frames(frames));
    // A click in the middle of the level: a piece, a cell, a target or a miss.
    ASSERT_NO_FATAL_FAILURE(Click({kWidth / 2.0f, kHeight / 2.0f, 0.0f}));
    ASSERT_NO_FATAL_FAILURE(FramesUntil(kStateLevel));
  }
  // The last one is left through the toolbar's pause button and the pause dialog's main menu
  // item.
  C3DContainer* pause = world->m_pToolbar->Buttons()->FindById(kPauseCell);
  ASSERT_NE(pause, nullptr);
  C3DVector3 at{};
  pause->GetPosition(&at);
  ASSERT_NO_FATAL_FAILURE(Click(at));
  ASSERT_NO_FATAL_FAILURE(FramesUntil(kStatePause));
  ASSERT_NO_FATAL_FAILURE(ClickItem(kPauseMainMenuItem));
  ASSERT_NO_FATAL_FAILURE(FramesUntil(kStateMenu));
  EXPECT_EQ(left->m_Loaded, 0) << "the menu holds the level's models";
  EXPECT_EQ(world->GetWorldData()->lastResult, RESULT_OK) << "an error was recorded on the way";
  Stop();
  ASSERT_TRUE(released.taken) << "the renderer was not released";
  EXPECT_GE(released.lists.size(), 8u) << "audio engine missing at release";
  for (const auto& [name, count] : released.lists) EXPECT_EQ(count, 0u) << name << " still listed at release";
}

INSTANTIATE_TEST_SUITE_P(Renderers, GameLifetimesTest, ::testing::Values(Renderer::OpenGL, Renderer::Direct3D),
                         [](const ::testing::TestParamInfo<Renderer>& info) {
                           return info.param == Renderer::OpenGL ? std::string("GL") : std::string("DX81");
                         });

}  // namespace
}  // namespace test
