// The built program started as a player starts it, in a copy of the run folder, on the test
// display, with its own APPDATA and runtime folder: its title, one copy at a time, SIGTERM as an
// orderly end, and the box of a start without its data.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ProgramEntry/ChildProgram.h"
#include "ProgramEntry/DisplayWindows.h"
#include "ProgramEntry/RunFolder.h"
#include "support/XvfbDisplay.h"

namespace test {
namespace {

constexpr int kStartMs = 120000;
constexpr int kEndMs = 60000;

class PlayerStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string problem;
    ASSERT_TRUE(EnsurePrivateDisplay(1280, 900, &problem)) << problem;
  }

  std::map<std::string, std::string> Environment(const RunFolder& folder) const {
    std::map<std::string, std::string> environment{{"APPDATA", folder.appData()},
                                                   {"XDG_RUNTIME_DIR", folder.runtime()},
                                                   {"CI", "1"},
                                                   {"SDL_AUDIODRIVER", "dummy"}};
#if defined(__SANITIZE_ADDRESS__)
    // The program is not a test program: it gets the test programs' sanitizer options here.
    const char* asan = std::getenv("ASAN_OPTIONS");
    environment["ASAN_OPTIONS"] = std::string(asan != nullptr ? asan : "") + ":intercept_tls_get_addr=0";
    environment["LSAN_OPTIONS"] = "suppressions=" TARNEL_LSAN_SUPPRESSIONS;
    // The program closes its display on the way out, which unloads Mesa's driver before the leak
    // check: the heap of the driver's generated SSE code would then show as a leak that no entry
    // can name (see lsan.supp). Without SSE code the driver never makes that heap.
    environment["GALLIUM_NOSSE"] = "1";
#endif
    return environment;
  }

  std::unique_ptr<ChildProgram> Start(const RunFolder& folder, const std::vector<std::string>& arguments,
                                      const std::string& name) {
    auto child = std::make_unique<ChildProgram>(PELAGO_PATH, arguments, folder.run(), Environment(folder),
                                                folder.run() + "/../" + name + ".stderr");
    EXPECT_TRUE(child->started());
    return child;
  }

  // Waits until count windows have the title (or the program ended).
  static bool WaitForWindows(const std::string& title, int count, ChildProgram* child) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMs);
    while (std::chrono::steady_clock::now() < end) {
      if (CountWindowsTitled(title) >= count) return true;
      if (child->WaitExit(100).has_value()) return false;
    }
    return false;
  }

  // SIGTERM ends the program in order: exit status 0 and nothing reported on the way out.
  static void EndInOrder(ChildProgram* child) {
    child->Signal(SIGTERM);
    EXPECT_EQ(child->WaitExit(kEndMs), std::optional<int>(0));
    const std::string errors = child->ErrorOutput();
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
  }
};

TEST_F(PlayerStartTest, TheWindowHasTheEnglishTitleAndSigtermEndsTheGame) {
  RunFolder folder(true);
  const std::string title = EnglishTitle();
  ASSERT_FALSE(title.empty());
  auto game = Start(folder, {}, "game");
  ASSERT_TRUE(WaitForWindows(title, 1, game.get())) << game->ErrorOutput();
  EndInOrder(game.get());
}

TEST_F(PlayerStartTest, ASecondStartGivesWayAndOneWithArgumentsRunsBesideIt) {
  RunFolder folder(true);
  auto first = Start(folder, {}, "first");
  // The title is whatever the world makes of it; it begins with the game's name.
  std::string title;
  for (int i = 0; i < kStartMs / 100 && title.empty() && !first->WaitExit(100).has_value(); ++i) {
    for (const std::string& shown : WindowTitles()) {
      if (shown.rfind("Pelago", 0) == 0) title = shown;
    }
  }
  ASSERT_FALSE(title.empty()) << first->ErrorOutput();

  const std::vector<std::string> before = folder.Files();
  auto second = Start(folder, {}, "second");
  EXPECT_EQ(second->WaitExit(kEndMs), std::optional<int>(255));
  EXPECT_EQ(folder.Files(), before);
  EXPECT_EQ(CountWindowsTitled(title), 1);

  auto beside = Start(folder, {"again"}, "beside");
  EXPECT_TRUE(WaitForWindows(title, 2, beside.get())) << beside->ErrorOutput();
  EndInOrder(beside.get());
  EndInOrder(first.get());
}

TEST_F(PlayerStartTest, AStartWithoutItsDataNamesTheMissingArchive) {
  RunFolder folder(false);
  auto game = Start(folder, {}, "game");
  EXPECT_EQ(game->WaitExit(kEndMs), std::optional<int>(255));
  const std::string errors = game->ErrorOutput();
  EXPECT_NE(errors.find("Error (v2,539)\nAn error occurred while loading.\n\nThe application will now exit.\n\n"
                        "(Missing file: Data_full_Win32\\Sample_full_Win32.pak)\n"),
            std::string::npos)
      << errors;
}

}  // namespace
}  // namespace test
