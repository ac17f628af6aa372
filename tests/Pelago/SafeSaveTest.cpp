// Saves that fail keep the old file byte for byte and leave no temporary file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "Pelago/PelagoWorld.h"
#include "Pelago/SafeSaveFile.h"
#include "SampleWorld.h"
#include "SavedOptions.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace pelago_test {
namespace {

// A save of the world and the file it writes.
struct SaveCase {
  const char* name;
  const char* file;
  TResult (*save)(CPelagoWorld* world);
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

TResult SaveOptionsOf(CPelagoWorld* world) { return world->SaveOptions(); }

// The save's result in a child process, after prepare ran there; -1 when the child died.
int ResultInChild(CPelagoWorld* world, const SaveCase& save, const std::function<void()>& prepare) {
  const pid_t child = fork();
  if (child == 0) {
    prepare();
    _exit(Failed(save.save(world)) ? 1 : 0);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class FailingSave : public SampleWorldFixture, public ::testing::WithParamInterface<SaveCase> {
 protected:
  void SetUp() override {
    SampleWorldFixture::SetUp();
    ASSERT_EQ(StartWorld(), RESULT_OK);
    // A profile save needs the game's state, which the starting profile gives.
    ASSERT_EQ(world->OnLoadVirginProfile(0), RESULT_OK);
    const std::string path = SavedFilePath("Sample", GetParam().file);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    old = OptionsBytes().bytes;
    test::WriteFileBytes(path, old);
  }
  void ExpectOldFileOnly() {
    EXPECT_EQ(test::ReadFileBytes(SavedFilePath("Sample", GetParam().file)), old);
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TestAppData() + "/Pelago Sample")) {
      EXPECT_EQ(entry.path().extension(), ".sav") << entry.path();
      ++files;
    }
    EXPECT_EQ(files, 1u);
  }

  std::string old;
};

TEST_P(FailingSave, AFileSizeLimitPartWayKeepsTheOldFile) {
  EXPECT_EQ(ResultInChild(world, GetParam(),
                          [] {
                            // The write fails with EFBIG instead of the signal ending the process.
                            signal(SIGXFSZ, SIG_IGN);
                            const rlimit limit{100, 100};
                            setrlimit(RLIMIT_FSIZE, &limit);
                          }),
            1);
  ExpectOldFileOnly();
}

TEST_P(FailingSave, AnUnwritableFolderKeepsTheOldFile) {
  const std::string folder = TestAppData() + "/Pelago Sample";
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  ASSERT_EQ(chmod(TestAppData().c_str(), 0755), 0);
  // The options file not opened is not reported (the caller saves the rest); a profile that
  // cannot be saved is. The superuser writes anywhere, so the child gives it up.
  EXPECT_EQ(ResultInChild(world, GetParam(),
                          [] {
                            if (geteuid() == 0 && setuid(65534) != 0) _exit(2);
                          }),
            GetParam().save == SaveOptionsOf ? 0 : 1);
  chmod(folder.c_str(), 0755);
  ExpectOldFileOnly();
}

INSTANTIATE_TEST_SUITE_P(Saves, FailingSave,
                         ::testing::Values(SaveCase{"Options", "options.sav", SaveOptionsOf},
                                           SaveCase{"ProfileSlot", "profile_full_1.sav",
                                                    [](CPelagoWorld* w) { return w->SaveProfileSlot(1); }}));

TEST(SafeSaveFile, AFailedRenameRemovesTheTemporaryFile) {
  test::TempFolder folder;
  // A folder with something in it cannot be replaced by a file.
  std::filesystem::create_directories(folder.File("target/inside"));
  const std::u16string path = test::ToUtf16(folder.File("target"));
  CSafeSaveFile file(path.c_str());
  ASSERT_EQ(file.Open(), RESULT_OK);
  EXPECT_TRUE(file.Write("abc", 1, 3));
  EXPECT_EQ(file.Commit(), RESULT_FAILED);
  EXPECT_FALSE(std::filesystem::exists(folder.File("target.tmp")));
  EXPECT_FALSE(file.Write("abc", 1, 3));
}

TEST(SafeSaveFile, AnAbandonedSaveLeavesTheOldFile) {
  test::TempFolder folder;
  test::WriteFileBytes(folder.File("save"), "old");
  const std::u16string path = test::ToUtf16(folder.File("save"));
  {
    CSafeSaveFile file(path.c_str());
    ASSERT_EQ(file.Open(), RESULT_OK);
    EXPECT_TRUE(file.Write("new!", 1, 4));
    EXPECT_TRUE(std::filesystem::exists(folder.File("save.tmp")));
  }
  EXPECT_EQ(test::ReadFileBytes(folder.File("save")), "old");
  EXPECT_FALSE(std::filesystem::exists(folder.File("save.tmp")));
  CSafeSaveFile file(path.c_str());
  ASSERT_EQ(file.Open(), RESULT_OK);
  EXPECT_TRUE(file.Write("new!", 1, 4));
  EXPECT_EQ(file.Commit(), RESULT_OK);
  EXPECT_EQ(test::ReadFileBytes(folder.File("save")), "new!");
}

}  // namespace
}  // namespace pelago_test
