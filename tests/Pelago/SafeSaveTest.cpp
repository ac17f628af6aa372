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

// The save's result in a child process, after prepare ran there; -1 when the child died.
int ResultInChild(CPelagoWorld* world, const std::function<void()>& prepare) {
  const pid_t child = fork();
  if (child == 0) {
    prepare();
    _exit(Failed(world->SaveOptions()) ? 1 : 0);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class FailingSave : public SampleWorldFixture {
 protected:
  void SetUp() override {
    SampleWorldFixture::SetUp();
    ASSERT_EQ(StartWorld(), RESULT_OK);
    OptionsBytes().Write("Sample");
    old = test::ReadFileBytes(SavedFilePath("Sample"));
  }
  void ExpectOldFileOnly() {
    EXPECT_EQ(test::ReadFileBytes(SavedFilePath("Sample")), old);
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TestAppData() + "/Pelago Sample")) {
      EXPECT_EQ(entry.path().extension(), ".sav") << entry.path();
      ++files;
    }
    EXPECT_EQ(files, 1u);
  }

  std::string old;
};

TEST_F(FailingSave, AFileSizeLimitPartWayKeepsTheOldFile) {
  EXPECT_EQ(ResultInChild(world,
                          [] {
                            // The write fails with EFBIG instead of the signal ending the process.
                            signal(SIGXFSZ, SIG_IGN);
                            const rlimit limit{100, 100};
                            setrlimit(RLIMIT_FSIZE, &limit);
                          }),
            1);
  ExpectOldFileOnly();
}

TEST_F(FailingSave, AnUnwritableFolderKeepsTheOldFile) {
  const std::string folder = TestAppData() + "/Pelago Sample";
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  ASSERT_EQ(chmod(TestAppData().c_str(), 0755), 0);
  // Not opened, so not reported (the caller saves the rest); the superuser writes anywhere, so
  // the child gives it up.
  EXPECT_EQ(ResultInChild(world,
                          [] {
                            if (geteuid() == 0 && setuid(65534) != 0) _exit(2);
                          }),
            0);
  chmod(folder.c_str(), 0755);
  ExpectOldFileOnly();
}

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
