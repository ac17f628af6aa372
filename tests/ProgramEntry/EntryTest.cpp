// The program entry run in the test program on a private 1280 x 900 display, over parameter
// blocks made from the sample's .ini files with the keys under test changed: the window's size
// against the screen, Shift against full-screen settings, the frame timer against the loop's
// sleep, the titles, and the failures that end the start with their box.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ManagedWorld/ManagedWorld.h"
#include "Pelago/ProgramEntry.h"
#include "ProgramEntry/DisplayWindows.h"
#include "ProgramEntry/RunFolder.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsMemory.h"
#include "pakbuild/PakWriter.h"
#include "platform/clock/Clock.h"
#include "platform/d3d8/Backend.h"
#include "platform/d3d8gl/GLBackend.h"
#include "platform/text/Utf.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowMessages.h"
#include "support/XvfbDisplay.h"

namespace test {
namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 900;
constexpr int kFrames = 12;
// Ends a run whose window never closes, so a fault fails the test instead of hanging it.
constexpr size_t kFrameLimit = 5000;

// Time passes one millisecond at each look at the tick count (the message pump looks once each
// time it finds the queue empty) and by every sleep. A frame is a read of the counter at a new
// time: the world may read it again within the frame, as it does after a long load.
class SteppingClock final : public platform::Clock {
 public:
  SteppingClock() { platform::SetCurrentClock(this); }
  ~SteppingClock() override { platform::SetCurrentClock(nullptr); }

  bool QueryCounter(int64_t* counter) override {
    *counter = int64_t{ticks} * 1000;
    if (!frameTicks.empty() && frameTicks.back() == ticks) return true;
    frameTicks.push_back(ticks);
    if (frameTicks.size() == static_cast<size_t>(kFrames) && atLastFrame) atLastFrame();
    if (frameTicks.size() == kFrameLimit) platform::PostQuitMessage(0);
    return true;
  }
  bool QueryFrequency(int64_t* countsPerSecond) override {
    *countsPerSecond = 1000000;
    return true;
  }
  uint32_t TickCount() override { return ++ticks; }
  void Sleep(uint32_t milliseconds) override {
    slept += milliseconds;
    ticks += milliseconds;
  }

  uint32_t ticks = 0;
  uint64_t slept = 0;
  std::vector<uint32_t> frameTicks;
  std::function<void()> atLastFrame;
};

// What the running game showed at its last frame.
struct Seen {
  bool window = false;
  int width = 0;
  int height = 0;
  uint8_t fullScreen = 0xFF;
  std::vector<std::string> titles;
};

std::string Utf8(const char16_t* text) {
  char out[512];
  return platform::Utf16ToUtf8(text, out, sizeof out) ? std::string(out) : std::string();
}

class EntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string problem;
    ASSERT_TRUE(EnsurePrivateDisplay(kScreenWidth, kScreenHeight, &problem)) << problem;
    // Held to the end of the program: closing the display at the end of a run unloads Mesa's
    // driver, and what it keeps for the process (the heap of the SSE code it generates for the
    // start's drawing) would then show as leaks of code no longer there.
    static const bool held = platform::backend::AcquireVideo();
    ASSERT_TRUE(held);
    char here[PATH_MAX];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    home_ = here;
    ASSERT_EQ(chdir(folder_.run().c_str()), 0);
    setenv("APPDATA", folder_.appData().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", folder_.runtime().c_str(), 1);
    setenv("CI", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::d3d8::SetBackend(&backend_);
    // The last frame looks at the window, then closes it as the player would.
    clock_.atLastFrame = [this] {
      platform::HWND window = platform::FindWindowW(u"Pelago");
      CManagedWorld* world = ManagedWorldOfWindow(window);
      seen_.window = window != nullptr && world != nullptr;
      if (!seen_.window) return;
      platform::RECT client{};
      platform::GetClientRect(window, &client);
      seen_.width = client.right - client.left;
      seen_.height = client.bottom - client.top;
      seen_.fullScreen = world->GetWorldData()->fullScreen;
      seen_.titles = WindowTitles();
      if (atLastFrame) atLastFrame(window, world);
      platform::PostMessageW(window, platform::WM_CLOSE, 0, 0);
    };
  }
  void TearDown() override {
    MemoryFailNthAllocation(0);
    platform::d3d8::SetBackend(nullptr);
    // A failed start leaves its quit message behind.
    platform::WindowMessage message;
    while (platform::PeekMessageW(&message)) {
    }
    ASSERT_EQ(chdir(home_.c_str()), 0);
  }

  // The entry over the sample's parameters with the changes, as the program runs it.
  int Run(const IniChanges& engine, const IniChanges& game, const char16_t* commandLine = u"") {
    engineBlock_ = pak::ScrambleParameterText(SampleParams("engine.ini", engine), kBuildScrambleKey);
    gameBlock_ = pak::ScrambleParameterText(SampleParams("game.ini", game), kBuildScrambleKey);
    const ParamBlocks blocks{reinterpret_cast<const uint8_t*>(engineBlock_.data()), engineBlock_.size(),
                             reinterpret_cast<const uint8_t*>(gameBlock_.data()), gameBlock_.size()};
    clock_.frameTicks.clear();
    seen_ = Seen{};
    if (beforeEntry_) beforeEntry_();
    return RunProgram(blocks, nullptr, commandLine);
  }

  RunFolder folder_{true};
  SteppingClock clock_;
  platform::d3d8gl::GLBackend backend_;
  Seen seen_;
  std::function<void(platform::HWND, CManagedWorld*)> atLastFrame;
  // Runs just before the entry, once the test's blocks are made.
  std::function<void()> beforeEntry_;

 private:
  std::string home_;
  std::string engineBlock_, gameBlock_;
};

TEST_F(EntryTest, TheWindowKeepsItsAspectWithinTheScreenHeight) {
  struct Case {
    IniChanges engine, game;
    int width, height;
  };
  const Case cases[] = {
      // Taller than the 900-pixel screen: 0.8 of it, aspect kept.
      {{{"WORLD", {{"WIDTH", "1024"}, {"HEIGHT", "1024"}}}}, {}, 720, 720},
      {{{"WORLD", {{"WIDTH", "1200"}, {"HEIGHT", "900"}}}}, {}, 1200, 900},
      // The game's per-platform defaults come before the fit.
      {{{"WORLD", {{"WIDTH", "1024"}, {"HEIGHT", "1024"}}}},
       {{"CAMERA", {{"DEFAULT_WIN32_WIDTH", "800"}, {"DEFAULT_WIN32_HEIGHT", "600"}}}},
       800,
       600},
      {{{"WORLD", {{"WIDTH", "640"}}}}, {{"CAMERA", {{"DEFAULT_WIN32_HEIGHT", "1000"}}}}, 460, 720},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    EXPECT_EQ(Run(c.engine, c.game), 0);
    ASSERT_TRUE(seen_.window);
    EXPECT_EQ(seen_.width, c.width);
    EXPECT_EQ(seen_.height, c.height);
    EXPECT_EQ(seen_.fullScreen, 0);
  }
}

TEST_F(EntryTest, ShiftHeldAtTheStartOpensAWindowAgainstFullScreenSettings) {
  ASSERT_TRUE(HoldShift(true));
  const int result =
      Run({{"WORLD", {{"FULLSCREEN", "1"}}}}, {{"CAMERA", {{"DEFAULT_WIN32_FULLSCREEN", "1"}}}});
  HoldShift(false);
  EXPECT_EQ(result, 0);
  ASSERT_TRUE(seen_.window);
  EXPECT_EQ(seen_.fullScreen, 0);
  EXPECT_EQ(seen_.width, 1024);
  EXPECT_EQ(seen_.height, 768);
}

TEST_F(EntryTest, AFrameTimerAloneDrivesTheFramesAndTheLoopNeverSleeps) {
  ASSERT_EQ(Run({{"WORLD", {{"FRAME_TIMER", "30"}, {"SLEEP_TIMER", "5"}}}}, {}), 0);
  ASSERT_TRUE(seen_.window);
  EXPECT_EQ(clock_.slept, 0u);
  // From the second frame on, every frame is a WM_TIMER of 1000 / 30 = 33 ms.
  const std::vector<uint32_t>& ticks = clock_.frameTicks;
  ASSERT_GE(ticks.size(), static_cast<size_t>(kFrames));
  for (size_t i = 2; i < ticks.size(); ++i) {
    EXPECT_GE(ticks[i] - ticks[i - 1], 33u) << "frame " << i;
    EXPECT_LE(ticks[i] - ticks[i - 1], 35u) << "frame " << i;
  }

  // Without the timer the loop runs a frame whenever the queue is empty, then sleeps.
  ASSERT_EQ(Run({{"WORLD", {{"FRAME_TIMER", "0"}, {"SLEEP_TIMER", "5"}}}}, {}), 0);
  ASSERT_TRUE(seen_.window);
  EXPECT_GT(clock_.slept, 0u);
  EXPECT_EQ(clock_.slept % 5, 0u);
  for (size_t i = 2; i < clock_.frameTicks.size(); ++i) {
    EXPECT_LT(clock_.frameTicks[i] - clock_.frameTicks[i - 1], 33u) << "frame " << i;
  }
}

TEST_F(EntryTest, TheTitleComesFromTheWorldAndFollowsALanguageChange) {
  std::string started, changed;
  std::vector<std::string> titlesAfterChange;
  atLastFrame = [&](platform::HWND window, CManagedWorld* world) {
    char16_t title[128];
    // The sample's application name.
    if (world->GetWindowTitle(u"Pelago", u"Sample", title, 128) == RESULT_OK) started = Utf8(title);
    EXPECT_EQ(world->m_hostEvent(21, reinterpret_cast<uintptr_t>(window)), RESULT_OK);
    if (world->GetWindowTitle(u"Pelago", u"", title, 128) == RESULT_OK) changed = Utf8(title);
    titlesAfterChange = WindowTitles();
  };
  ASSERT_EQ(Run({}, {}), 0);
  ASSERT_TRUE(seen_.window);
  ASSERT_FALSE(started.empty());
  ASSERT_FALSE(changed.empty());
  EXPECT_EQ(std::count(seen_.titles.begin(), seen_.titles.end(), started), 1);
  EXPECT_EQ(std::count(titlesAfterChange.begin(), titlesAfterChange.end(), changed), 1);
}

TEST_F(EntryTest, AnEmptyApplicationNameWarnsAndTouchesNothing) {
  const std::vector<std::string> before = folder_.Files();
  ::testing::internal::CaptureStderr();
  const int result = Run({}, {{"PATH", {{"APP_NAME", ""}}}});
  const std::string boxes = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, -1);
  EXPECT_EQ(boxes, "Warning (v2,539)\nThe Data path is unreachable.\n\nThe application will now exit.\n");
  EXPECT_TRUE(clock_.frameTicks.empty());
  EXPECT_EQ(folder_.Files(), before);
}

// Stores and the world are used at once after they are made: one that cannot be allocated ends
// the start with the plain error box, and whatever was made is given back (the sanitizer build
// reports what is not).
TEST_F(EntryTest, AStoreOrAWorldThatCannotBeMadeEndsTheStart) {
  const std::string error = "Error (v2,539)\nAn error occurred while loading.\n\nThe application will now exit.\n";
  const std::string warning = "Warning (v2,539)\nThe Data path is unreachable.\n\nThe application will now exit.\n";
  struct Case {
    uint64_t failing;
    const char* what;
    const std::string& box;
  };
  const Case cases[] = {{1, "the engine store", error},
                        {3, "the game store", error},
                        {4, "the game store's text (an empty store)", warning},
                        {5, "the world", error},
                        {6, "the world's record", error}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::testing::internal::CaptureStderr();
    beforeEntry_ = [&] { MemoryFailNthAllocation(c.failing); };
    const int result = Run({}, {});
    MemoryFailNthAllocation(0);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.box);
    EXPECT_TRUE(clock_.frameTicks.empty());
  }
}

// A load that fails once the window exists gives the window and its class back, so nothing
// reaches the released world and the next start makes them afresh.
TEST_F(EntryTest, AFailedLoadGivesTheWindowBackAndTheNextStartRuns) {
  platform::d3d8::SetBackend(nullptr);
  ::testing::internal::CaptureStderr();
  const int failed = Run({}, {});
  const std::string boxes = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(failed, -1);
  EXPECT_EQ(boxes.rfind("Error (v2,539)\nAn error occurred while loading.", 0), 0u) << boxes;
  EXPECT_EQ(platform::FindWindowW(u"Pelago"), nullptr);
  platform::WindowMessage message{};
  bool quit = false;
  while (platform::PeekMessageW(&message)) quit = quit || message.message == platform::WM_QUIT;
  EXPECT_TRUE(quit);

  platform::d3d8::SetBackend(&backend_);
  EXPECT_EQ(Run({}, {}), 0);
  EXPECT_TRUE(seen_.window);
}

}  // namespace
}  // namespace test
