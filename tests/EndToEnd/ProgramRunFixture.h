#pragma once
// The program's life as the end-to-end and lifetime tests run it: the scene's archive and stores
// prepared once per test, then a start as the program entry makes it (stores and archive, the
// renderer, audio and optionally network modules registered and selected, the main window, the
// world's load), what the game loads, frames on the fake clock with the window's messages
// delivered first, and the program's end. TestBase is the test's GoogleTest base.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EndToEnd/EndToEndWorld.h"
#include "EndToEnd/SceneArchive.h"
#include "ManagedWorld/ManagedWorld.h"
#include "Sounds/SoundsManager.h"
#include "Strings/StringsManager.h"
#include "TarnelAudio/AudioEngineDX81.h"
#include "TarnelNetwork/CreateNetworkOS.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/ModuleRegistry.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsParameters.h"
#include "TarnelUtils/UtilsRandom.h"
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8gl/GLBackend.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowClass.h"
#include "support/FakeClock.h"
#include "support/RendererKind.h"
#include "support/TempFolder.h"
#include "support/Text16.h"
#include "textwrite/TextWriter.h"

namespace test {

// The design size, which is also the window's, and the fake clock's ticks per second.
constexpr uint16_t kRunWidth = 320;
constexpr uint16_t kRunHeight = 240;
constexpr int64_t kRunFrequency = 3000;

template <class TestBase>
class ProgramRunFixture : public TestBase {
 protected:
  static constexpr int32_t kArchiveSources = 0x2002;
  static constexpr int32_t kAudioDX81 = 2;
  static constexpr int32_t kNetworkOS = 1;
  static constexpr uint32_t kSeed = 20261219;

  using RegisterRenderer = std::function<ModuleEntry*(Renderer, ModuleRegistry*)>;

  // The window class (also the title the world rebuilds its window with), the application name
  // and the scene's texts; the display must be up.
  void Prepare(const char16_t* className, const char16_t* appName, const std::vector<SceneText>& texts) {
    className_ = className;
    appName_ = appName;
    static const bool held = platform::backend::AcquireVideo();
    ASSERT_TRUE(held);
    const platform::WNDCLASSW windowClass{0, &ManagedWorldWindowProcedure, nullptr, className_};
    ASSERT_NE(platform::RegisterClassW(&windowClass), 0);
    std::string problem;
    ASSERT_TRUE(BuildSceneData(folder.path(), texts, &scene, &problem)) << problem;
    store = std::make_unique<CUtilsParameters>(reinterpret_cast<const uint8_t*>(scene.settings.data()),
                                               static_cast<int32_t>(scene.settings.size()));
    clock.frequency = kRunFrequency;
    clock.counter = 1000;
  }
  void TearDown() override {
    Stop();
    if (className_ != nullptr) platform::UnregisterClassW(className_, nullptr);
  }

  CWorldData& Data() { return *world->GetWorldData(); }

  // The program's start on the renderer the registration gives, with the network module when
  // withNetwork is set.
  void Start(Renderer renderer, const RegisterRenderer& registerRenderer, bool withNetwork) {
    world = std::make_unique<EndToEndWorld>();
    ASSERT_EQ(world->SetParameters(nullptr, store.get(), nullptr, ToUtf16(scene.archivePath).c_str(), 0,
                                   FindPackerEntry, nullptr),
              RESULT_OK);
    const std::u16string dataFolder = ToUtf16(folder.path() + "/");
    ASSERT_EQ(world->SetPaths(kArchiveSources, className_, appName_, dataFolder.c_str(),
                              static_cast<int32_t>(dataFolder.size())),
              RESULT_OK);
    if (renderer == Renderer::Direct3D) {
      backend = std::make_unique<platform::d3d8gl::GLBackend>();
      platform::d3d8::SetBackend(backend.get());
    }
    ModuleEntry* entry = registerRenderer(renderer, &Data().modules);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(RegisterAudioDX81(&Data().modules), nullptr);
    if (withNetwork) {
      ASSERT_NE(RegisterNetworkOS(&Data().modules), nullptr);
    }
    ASSERT_EQ(ValidPlatform(entry->descriptor->id, kAudioDX81, 0, withNetwork ? kNetworkOS : 0, &Data().modules),
              RESULT_OK);
    ASSERT_EQ(world->CreateMainWindow(kRunWidth, kRunHeight, 0, 0, className_, appName_, &record, nullptr), RESULT_OK);
    ASSERT_EQ(world->Load(record.window, kRunWidth, kRunHeight, 32, 0, 0, 0, 1, dataFolder.c_str(), kWorldSizeFromVirtual,
                          kWorldSizeFromVirtual),
              RESULT_OK);
    ASSERT_EQ(world->ShowMainWindow(&record), RESULT_OK);
    ASSERT_NE(world->m_pAudioEngine, nullptr) << "the real audio module did not start";
    if (withNetwork) {
      ASSERT_NE(world->m_pNetworkEngine, nullptr) << "the network module did not start";
    }
    SeedRandom(&Data().random, kSeed);
  }

  // What the game loads: the font, the effects, the strings, the dialog, the sounds and the music.
  void LoadGame() {
    ASSERT_EQ(world->LoadFont(1), RESULT_OK);
    ASSERT_EQ(world->LoadEffects(), RESULT_OK);
    ASSERT_EQ(world->LoadStringsManager(), RESULT_OK);
    ASSERT_EQ(world->m_pStringsManager->OnRawSymbols(kFontKindCharset, u"strings/"), RESULT_OK);
    world->m_menuTextStyle = {16.0f, 16.0f, -1};
    world->m_gameTextStyle = {12.0f, 12.0f, -1};
    ASSERT_EQ(world->LoadMenus(Coded(u"Options"), Coded(u"Music"), u""), RESULT_OK);
    ASSERT_EQ(world->LoadSoundsManager(), RESULT_OK);
    ASSERT_NE(world->m_pSoundsManager, nullptr);
    ASSERT_EQ(world->m_pSoundsManager->OnRawSounds(u"strings/"), RESULT_OK);
    ASSERT_EQ(world->LoadMusicManager(), RESULT_OK);
    ASSERT_NE(world->m_pMusicManager, nullptr);
  }

  // The program's end: the world, its window, the device layer's back end.
  void Stop() {
    if (world == nullptr) return;
    EXPECT_EQ(world->Release(), RESULT_OK);
    if (record.window != nullptr) world->DestroyMainWindow(&record);
    world.reset();
    if (backend != nullptr) platform::d3d8::SetBackend(nullptr);
    backend.reset();
    platform::WindowMessage message;
    while (platform::PeekMessageW(&message)) {
    }
  }

  // One frame of a thirtieth of a second, with the window's messages delivered first.
  void StepFrame() {
    platform::WindowMessage message;
    while (platform::PeekMessageW(&message)) {
      platform::TranslateMessage(&message);
      platform::DispatchMessageW(&message);
    }
    clock.counter += kRunFrequency / 30;
    EXPECT_EQ(world->Frame(), RESULT_OK);
  }

  std::u16string Coded(const std::u16string& text) { return textwrite::ToIndexed(text, scene.symbols); }

  TempFolder folder;
  SceneData scene;
  FakeClock clock;
  std::unique_ptr<CUtilsParameters> store;
  std::unique_ptr<platform::d3d8gl::GLBackend> backend;
  std::unique_ptr<EndToEndWorld> world;
  ManagedWindowRecord record{};

 private:
  const char16_t* className_ = nullptr;
  const char16_t* appName_ = nullptr;
};

}  // namespace test
