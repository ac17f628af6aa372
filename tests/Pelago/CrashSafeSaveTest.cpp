// Saves killed at random moments: a child process saves the options and a profile in a loop,
// alternating between two states, and is killed with SIGKILL again and again. After each kill both
// files are byte for byte one of the two saves, and the game starts with them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "Pelago/PelagoWorld.h"
#include "SampleWorld.h"
#include "SavedOptions.h"
#include "support/TempFolder.h"

namespace pelago_test {
namespace {

constexpr int kKills = 120;
constexpr int kRestartEvery = 30;
constexpr const char16_t* kNames[2] = {u"Ann", u"Beatrix"};
constexpr uint8_t kMinutes[2] = {3, 41};

class CrashSafeSave : public SampleWorldFixture {
 protected:
  // The options (slot 2's name, which only they hold) and slot 0 in state 0 or 1, then both saved.
  bool SaveState(int state) {
    std::char_traits<char16_t>::copy(Game().ProfileNames[2], kNames[state], std::char_traits<char16_t>::length(kNames[state]) + 1);
    Game().ProfileRecords[0].playMinutes = kMinutes[state];
    return Succeeded(world->SaveOptions()) && Succeeded(world->SaveProfileSlot(0));
  }
  std::string Options() { return test::ReadFileBytes(SavedFilePath("Sample")); }
  std::string Profile() { return test::ReadFileBytes(SampleSlotPath(0)); }
};

TEST_F(CrashSafeSave, AKilledSaveLeavesTheOldOrTheNewFile) {
  ASSERT_EQ(StartWorld(false), RESULT_OK);
  ASSERT_EQ(world->OnLoadVirginProfile(0), RESULT_OK);
  Game().ProfileRecords[0].started = 1;
  std::string options[2], profiles[2];
  for (int state : {1, 0}) {
    ASSERT_TRUE(SaveState(state));
    options[state] = Options();
    profiles[state] = Profile();
  }
  ASSERT_NE(options[0], options[1]);
  ASSERT_NE(profiles[0], profiles[1]);

  // How many kills caught a save between its temporary file and the rename.
  int caughtMidSave = 0;
  std::mt19937 random(28);
  std::uniform_int_distribution<int> delayMicroseconds(0, 4000);
  for (int kill = 1; kill <= kKills; ++kill) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int state = 1;; state ^= 1) SaveState(state);
    }
    usleep(static_cast<useconds_t>(delayMicroseconds(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    caughtMidSave += std::filesystem::exists(SavedFilePath("Sample") + ".tmp") ||
                     std::filesystem::exists(SampleSlotPath(0) + ".tmp");
    const std::string optionsNow = Options(), profileNow = Profile();
    ASSERT_TRUE(optionsNow == options[0] || optionsNow == options[1]) << "kill " << kill;
    ASSERT_TRUE(profileNow == profiles[0] || profileNow == profiles[1]) << "kill " << kill;
    if (kill % kRestartEvery != 0) continue;

    // The game starts with what the kill left (the world's end saves, so the files are put back).
    ASSERT_TRUE(EndWorld());
    test::WriteFileBytes(SavedFilePath("Sample"), optionsNow);
    test::WriteFileBytes(SampleSlotPath(0), profileNow);
    ASSERT_EQ(StartWorld(false), RESULT_OK);
    const int optionsState = optionsNow == options[1] ? 1 : 0;
    const int profileState = profileNow == profiles[1] ? 1 : 0;
    EXPECT_EQ(std::u16string(Game().ProfileNames[2]), kNames[optionsState]) << "kill " << kill;
    EXPECT_EQ(Game().ProfileRecords[0].playMinutes, kMinutes[profileState]) << "kill " << kill;
    ASSERT_EQ(world->LoadProfileSlot(0, true), RESULT_OK) << "kill " << kill;
  }
  ASSERT_TRUE(EndWorld());
  std::printf("%d of %d kills left a temporary file\n", caughtMidSave, kKills);
}

}  // namespace
}  // namespace pelago_test
