/*
 * Checks against the real file system that CreateDirectoryW tells a new folder, an existing one
 * and a failure apart, and that a failure leaves the disk as it was. Each test works in its own
 * temporary folder and converts its paths to UTF-16 before the call. The permission case goes
 * through a helper that may fork, because root ignores permission bits.
 */
#include "platform/folder/CreateDirectory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/TempFolder.h"
#include "support/Text16.h"

namespace {

using platform::CreateDirectoryResult;

// Root may write anywhere, so a root run asks as the unprivileged user "nobody", in a child.
int CreateWithoutPrivileges(const std::u16string& path) {
  if (geteuid() != 0) return static_cast<int>(platform::CreateDirectoryW(path.c_str()));
  // The privileges are dropped in a child since setuid from root cannot be undone in the test
  // process. The result travels back as the exit status.
  const pid_t child = fork();
  if (child == 0) {
    // The group goes first, because after setuid the process may no longer change it. _exit skips
    // the exit handlers and buffers inherited from the parent.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
    _exit(static_cast<int>(platform::CreateDirectoryW(path.c_str())));
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CreateDirectoryW, CreatesAndReportsAnExistingFolder) {
  test::TempFolder folder;
  // The literal is split because the d of "dition" is a hex digit and would be read as part of the
  // \xa9 escape.
  const std::string name = folder.File("Pelago \xc3\xa9" "dition");
  EXPECT_EQ(CreateDirectoryResult::kCreated, platform::CreateDirectoryW(test::ToWindowsPath(name + "/").c_str()));
  struct stat info;
  ASSERT_EQ(0, stat(name.c_str(), &info));
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(0700u, info.st_mode & 0777u) << "saves are the user's own";
  EXPECT_EQ(CreateDirectoryResult::kAlreadyExists, platform::CreateDirectoryW(test::ToWindowsPath(name + "/").c_str()));
  EXPECT_EQ(CreateDirectoryResult::kAlreadyExists, platform::CreateDirectoryW(test::ToUtf16(name).c_str()));
  EXPECT_EQ(CreateDirectoryResult::kAlreadyExists, platform::CreateDirectoryW(u"\\"));

  // A link that leads to a folder counts as an existing folder.
  std::filesystem::create_directory_symlink(name, folder.File("link"));
  EXPECT_EQ(CreateDirectoryResult::kAlreadyExists, platform::CreateDirectoryW(test::ToWindowsPath(folder.File("link")).c_str()));
}

TEST(CreateDirectoryW, FailsForAFileInTheWayAMissingOrUnwritableParentAndBadNames) {
  test::TempFolder folder;
  test::WriteFileBytes(folder.File("options.sav"), "old");
  EXPECT_EQ(CreateDirectoryResult::kFailed, platform::CreateDirectoryW(test::ToWindowsPath(folder.File("options.sav\\")).c_str()));
  EXPECT_EQ("old", test::ReadFileBytes(folder.File("options.sav")));

  // Only the last part of a path is created, so a missing parent is a failure and is not made on
  // the way.
  EXPECT_EQ(CreateDirectoryResult::kFailed, platform::CreateDirectoryW(test::ToWindowsPath(folder.File("missing/child")).c_str()));
  EXPECT_FALSE(std::filesystem::exists(folder.File("missing")));

  std::filesystem::create_directory(folder.File("locked"));
  // The unprivileged user must be able to pass through the outer folder, so that the refusal comes
  // from the mode of "locked".
  chmod(folder.path().c_str(), 0755);
  chmod(folder.File("locked").c_str(), 0555);
  EXPECT_EQ(static_cast<int>(CreateDirectoryResult::kFailed),
            CreateWithoutPrivileges(test::ToWindowsPath(folder.File("locked/child"))));
  EXPECT_FALSE(std::filesystem::exists(folder.File("locked/child")));
  chmod(folder.File("locked").c_str(), 0700);

  EXPECT_EQ(CreateDirectoryResult::kFailed, platform::CreateDirectoryW(u""));
  EXPECT_EQ(CreateDirectoryResult::kFailed, platform::CreateDirectoryW(nullptr));
  // 5000 characters exceed the usual Linux limits for one name (255) and for a whole path (4096).
  const std::u16string tooLong = test::ToWindowsPath(folder.File(std::string(5000, 'x')));
  EXPECT_EQ(CreateDirectoryResult::kFailed, platform::CreateDirectoryW(tooLong.c_str()));
}

}  // namespace
