#pragma once
// The game world over the recording renderer and audio module at a 1024 x 768 design size, with
// the managed world's part of the load (the screenshot, the sounds with one list of two sounds,
// the music) and focus on the window. Frames step the fake clock by one unit of the time factor.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Pelago/PelagoWorld.h"
#include "Screenshot/Screenshot.h"
#include "Sounds/SoundsManager.h"
#include "Tarnel3D/3DViewport.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/ModuleRegistry.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowMessages.h"
#include "support/FakeClock.h"
#include "support/RecordingAudioEngine.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingScript.h"
#include "support/TempFolder.h"
#include "support/Text16.h"
#include "textwrite/TextWriter.h"

namespace test {

class RecordingGameFixture : public ::testing::Test {
 protected:
  // Loose files under the data folder for the texts, sounds included.
  static constexpr int32_t kLooseTexts = 0x4000;

  void SetUp() override {
    ResetScript();
    clock.frequency = 3000;
    clock.counter = 1000;
    std::filesystem::create_directories(folder.File("strings"));
    std::string list, error;
    ASSERT_TRUE(textwrite::SoundList({u"sfx/a.wav", u"sfx/b.wav"}, &list, &error)) << error;
    WriteFileBytes(folder.File("strings/_sounds.ascii.ucs2.raw"), list);

    CWorldData& data = Data();
    ASSERT_NE(RegisterRecordingRenderer(&data.modules), nullptr);
    ASSERT_NE(RegisterRecordingAudio(&data.modules), nullptr);
    ASSERT_EQ(ValidPlatform(kRecordingRendererId, kRecordingAudioId, 0, 0, &data.modules), RESULT_OK);
    const std::u16string dataFolder = ToUtf16(folder.path() + "/");
    ASSERT_EQ(world.CManagedWorld::SetPaths(kLooseTexts, u"Pelago", u"Pelago", dataFolder.c_str(),
                             static_cast<int32_t>(dataFolder.size())),
              RESULT_OK);
    // The managed world's part of the game's load; the game's own parts need its data.
    ASSERT_EQ(world.CManagedWorld::Load(FakeWindow(), 1024, 768, 32, 0, 1, 1, kOrientationUpright, dataFolder.c_str(),
                                        1024, 768),
              RESULT_OK);
    ASSERT_EQ(world.LoadScreenshot(), RESULT_OK);
    ASSERT_EQ(world.LoadSoundsManager(), RESULT_OK);
    ASSERT_EQ(world.m_pSoundsManager->OnRawSounds(u"strings/"), RESULT_OK);
    ASSERT_EQ(world.LoadMusicManager(), RESULT_OK);
    data.focus = 1;
    TakeCalls();
  }
  void TearDown() override {
    world.CManagedWorld::Release();
    ResetScript();
  }

  CWorldData& Data() { return *world.GetWorldData(); }
  float Alpha() { return world.m_pScreenshot->m_alpha; }

  static platform::HWND FakeWindow() {
    static int window;
    return reinterpret_cast<platform::HWND>(&window);
  }

  // A window message as the window layer hands it to the world.
  void Send(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam = 0) {
    const platform::WindowMessage record{FakeWindow(), message, wParam, lParam};
    world.OnMessage(&record);
  }
  void Click(int32_t x, int32_t y) {
    const platform::LPARAM at = static_cast<platform::LPARAM>(x | (y << 16));
    Send(platform::WM_LBUTTONDOWN, 1, at);
    Send(platform::WM_LBUTTONUP, 0, at);
  }

  // One frame of one unit of the time factor (a thirtieth of a second).
  void Frame(int64_t units = 1) {
    clock.counter += units * clock.frequency / 30;
    ASSERT_EQ(world.Frame(), RESULT_OK);
  }
  size_t Captures() { return CountCalls("Texture.CopyFromScreen(0,0,0,0)"); }

  TempFolder folder;
  FakeClock clock;
  CPelagoWorld world;
};

}  // namespace test
