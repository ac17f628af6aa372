/*
 * Drives the world's window methods on a real display: creating, showing, centring and destroying
 * a window, and rebuilding it when the display mode changes. SetUp registers the window class the
 * cases create from, and one record carries the window handle between the calls. The world fills
 * that handle at creation and clears it at destruction, so TearDown can tell from it whether a
 * window is left over.
 */
#include <gtest/gtest.h>

#include <string>

#include "ManagedWorld/ManagedWorld.h"
#include "ManagedWorldFixture.h"
#include "platform/window/Display.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowClass.h"
#include "platform/window/WindowProperties.h"
#include "support/XvfbDisplay.h"

namespace {

constexpr const char16_t* kClass = u"ManagedWorldTest";

class ManagedWorldWindowTest : public test::ManagedWorldFixture {
 protected:
  void SetUp() override {
    ManagedWorldFixture::SetUp();
    std::string problem;
    ASSERT_TRUE(test::EnsureDisplay(&problem)) << problem;
    // Held to the end of the program, as the display's libraries must stay loaded.
    static const bool held = platform::backend::AcquireVideo();
    ASSERT_TRUE(held);
    const platform::WNDCLASSW windowClass{0, &ManagedWorldWindowProcedure, nullptr, kClass};
    ASSERT_NE(platform::RegisterClassW(&windowClass), 0);
  }
  void TearDown() override {
    // A case that stops at a failed assertion leaves its window behind. It has to go before its
    // class and before the fixture's world, which its pWorld property points to.
    if (record.window != nullptr) world.DestroyMainWindow(&record);
    platform::UnregisterClassW(kClass, nullptr);
    ManagedWorldFixture::TearDown();
  }

  ManagedWindowRecord record{};
};

TEST_F(ManagedWorldWindowTest, MainWindowCarriesTheWorldAndIsCentred) {
  ASSERT_EQ(world.CreateMainWindow(640, 480, 0, 0, kClass, u"App", &record, nullptr), RESULT_OK);
  ASSERT_NE(record.window, nullptr);
  EXPECT_EQ(platform::GetPropW(record.window, u"pWorld"), static_cast<void*>(&world));
  platform::RECT client{};
  ASSERT_TRUE(platform::GetClientRect(record.window, &client));
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);
  EXPECT_EQ(world.ShowMainWindow(&record), RESULT_OK);
  EXPECT_EQ(world.m_pWindowRecord, &record);
  EXPECT_EQ(world.CenterMainWindow(&record), RESULT_OK);
  platform::RECT outer{};
  ASSERT_TRUE(platform::GetWindowRect(record.window, &outer));
  // Exact positions are checked only on the private display, where the screen is known to be 1280
  // x 1024. The outer rectangle is centred, so borders count towards the size.
  if (test::UsingPrivateDisplay()) {
    EXPECT_EQ(outer.left, (1280 - (outer.right - outer.left)) / 2);
    EXPECT_EQ(outer.top, (1024 - (outer.bottom - outer.top)) / 2);
  }
  // DestroyMainWindow clears the record, so the handle is copied first to ask afterwards whether
  // the window is really gone.
  platform::HWND window = record.window;
  EXPECT_EQ(world.DestroyMainWindow(&record), RESULT_OK);
  EXPECT_EQ(record.window, nullptr);
  EXPECT_FALSE(platform::IsWindow(window));
}

TEST_F(ManagedWorldWindowTest, AWindowThatCannotBeMadeIsAPlatformFailure) {
  EXPECT_EQ(world.CreateMainWindow(640, 480, 0, 1, u"NoSuchClass", u"App", &record, nullptr),
            RESULT_PLATFORM_OBJECT_FAILED);
  // The failure is both returned and kept in lastResult, and the record stays empty, so TearDown
  // finds nothing to destroy.
  EXPECT_EQ(Data().lastResult, RESULT_PLATFORM_OBJECT_FAILED);
  EXPECT_EQ(record.window, nullptr);
}

TEST_F(ManagedWorldWindowTest, DisplayModeChangeRebuildsTheWindowAtTheDesignSize) {
  ASSERT_EQ(LoadWorld(512, 384), RESULT_OK);
  world.fakeDisplayMode = false;
  ASSERT_EQ(world.CreateMainWindow(512, 384, 0, 1, kClass, u"App", &record, nullptr), RESULT_OK);
  ASSERT_EQ(world.ShowMainWindow(&record), RESULT_OK);
  // Kept to prove that the mode change destroys this window and does not merely resize it.
  platform::HWND old = record.window;
  ASSERT_EQ(world.ChangeDisplayMode(kClass, u"App", 0, nullptr), RESULT_OK);
  EXPECT_NE(record.window, nullptr);
  EXPECT_FALSE(platform::IsWindow(old));
  EXPECT_EQ(Data().window, record.window);
  EXPECT_EQ(Data().modeChange, 0);
  EXPECT_EQ(test::CountCalls("Renderer.ChangeMode"), 1u);
  platform::RECT client{};
  ASSERT_TRUE(platform::GetClientRect(record.window, &client));
  EXPECT_EQ(client.right, 1024);
  EXPECT_EQ(client.bottom, 768);
  // The property belonged to the destroyed window, so the rebuild has to attach the world to the
  // new one again.
  EXPECT_EQ(platform::GetPropW(record.window, u"pWorld"), static_cast<void*>(&world));
}

}  // namespace
