#pragma once
// The game's window on the test display and the mouse as the player moves it: messages posted to
// the window, pumped into the window procedure, one frame between them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ManagedWorld/ManagedWorld.h"
#include "SampleWorld.h"
#include "support/FakeClock.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowClass.h"
#include "platform/window/WindowMessages.h"
#include "support/RecordingScript.h"
#include "support/XvfbDisplay.h"

namespace pelago_test {

class PostedMouse {
 protected:
  static bool OpenDisplay() {
    std::string problem;
    EXPECT_TRUE(test::EnsureDisplay(&problem)) << problem;
    static const bool held = platform::backend::AcquireVideo();
    const platform::WNDCLASSW windowClass{0, &ManagedWorldWindowProcedure, nullptr, u"ClickRoad"};
    return problem.empty() && held && platform::RegisterClassW(&windowClass) != 0;
  }
  void CloseWindow(CManagedWorld* owner) {
    if (record.window != nullptr) owner->DestroyMainWindow(&record);
    platform::WindowMessage message;
    while (platform::PeekMessageW(&message)) {
    }
    platform::UnregisterClassW(u"ClickRoad", nullptr);
  }
  virtual void RunFrame() = 0;

  // The window's messages into the window procedure.
  void Deliver() {
    platform::WindowMessage message;
    while (platform::PeekMessageW(&message)) {
      platform::TranslateMessage(&message);
      platform::DispatchMessageW(&message);
    }
  }
  // The messages, then one frame.
  void Pump() {
    Deliver();
    RunFrame();
  }
  void Post(uint32_t message, int x, int y, platform::WPARAM wParam = 0) {
    ASSERT_TRUE(platform::PostMessageW(record.window, message, wParam, static_cast<platform::LPARAM>(x | (y << 16))));
    Pump();
  }
  // A press, moves to each point, and the release at the last point (after a move there).
  void Gesture(int x, int y, const std::vector<std::pair<int, int>>& path) {
    Post(platform::WM_LBUTTONDOWN, x, y, 1);
    for (const auto& [px, py] : path) Post(platform::WM_MOUSEMOVE, px, py, 1);
    const auto [rx, ry] = path.empty() ? std::pair<int, int>{x, y} : path.back();
    if (path.empty()) Post(platform::WM_MOUSEMOVE, rx, ry, 1);
    Post(platform::WM_LBUTTONUP, rx, ry);
  }
  // The calls of the scripted level and panels since the last look; sounds (when given) counts
  // the sounds played meanwhile.
  static std::vector<std::string> Calls(size_t* sounds = nullptr) {
    std::vector<std::string> kept;
    if (sounds != nullptr) *sounds = 0;
    for (const std::string& call : test::TakeCalls()) {
      if (call.rfind("Level.", 0) == 0 || call.rfind("Panel", 0) == 0) kept.push_back(call);
      if (sounds != nullptr && call == "Sound.Play") ++*sounds;
    }
    return kept;
  }

  ManagedWindowRecord record{};
};

// The sample world on the test display with its window, the mouse posted to it.
class PostedSampleWorld : public SampleWorldFixture, public PostedMouse {
 protected:
  // The display, the world started as the program starts it, and its window.
  void StartPostedWorld(bool withAudio) {
    ASSERT_TRUE(OpenDisplay());
    SampleWorldFixture::SetUp();
    clock.frequency = 3000;
    clock.counter = 1000;
    ASSERT_EQ(StartWorld(withAudio), RESULT_OK);
    ASSERT_EQ(world->CreateMainWindow(1024, 768, 0, 0, u"ClickRoad", u"Pelago", &record, nullptr), RESULT_OK);
  }
  void TearDown() override {
    if (world != nullptr) {
      CloseWindow(world);
      EndWorld();
    }
    SampleWorldFixture::TearDown();
  }
  // With the window focused (a lost focus would pause the level).
  void RunFrame() override {
    Data().focus = 1;
    clock.counter += clock.frequency / 30;
    ASSERT_EQ(world->Frame(), RESULT_OK);
  }

  // Installed after the base's clock, so that it is the one the world reads.
  test::FakeClock clock;
};

}  // namespace pelago_test
