// One running copy per user for an opted-in window class: the lock and socket files, the requests
// the holder answers, another process finding and raising the holder, and a lock that goes with
// its process. Each test has its own runtime folder and class names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "WindowHarness.h"
#include "platform/window/Messages.h"
#include "platform/window/SingleInstance.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowClass.h"
#include "support/TempFolder.h"
#include "support/XvfbDisplay.h"

// Handed to posix_spawn, so the holder process inherits the runtime folder that the fixture has
// set and looks for its lock there.
extern char** environ;

namespace {

// Bounds the wait for one whole line, not for each read.
constexpr int kAnswerTimeoutMs = 10000;

// Widens unit by unit, which is right for ASCII only.
std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// The holder program (SingleInstanceHolder.cpp) in a process of its own.
class HolderProcess {
 public:
  // Both pipes are close-on-exec, and dup2 clears that flag on the copies. The child therefore has
  // just its standard input and output, and a later holder does not keep an earlier one's pipe
  // open.
  HolderProcess(const std::string& className, bool optIn) {
    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "pipe failed";
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    std::string program = SINGLE_INSTANCE_HOLDER;
    std::string name = className;
    std::string mode = optIn ? "opt-in" : "plain";
    char* argv[] = {program.data(), name.data(), mode.data(), nullptr};
    // posix_spawn returns an error number rather than -1. Resetting pid_ then keeps Kill from
    // touching a process that was never started.
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) {
      pid_ = -1;
      ADD_FAILURE() << "cannot start " << program;
    }
    posix_spawn_file_actions_destroy(&actions);
    // The child's ends are closed here as well; with output[1] still open in this process, a read
    // would not see the end when the holder dies.
    close(input[0]);
    close(output[1]);
    toChild_ = input[1];
    fromChild_ = output[0];
  }

  // Closing its input already asks the holder to end; Kill makes sure of it and collects the
  // process.
  ~HolderProcess() {
    close(toChild_);
    close(fromChild_);
    Kill();
  }

  // Waits (bounded) for the next line the holder writes to be this one.
  bool NextLineIs(const std::string& expected) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
    while (true) {
      const size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        const std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        EXPECT_EQ(line, expected);
        return line == expected;
      }
      // Worked out again on every round, so output arriving in small pieces cannot stretch the
      // deadline.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd wait{fromChild_, POLLIN, 0};
      char bytes[64];
      ssize_t got = 0;
      if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0 ||
          (got = read(fromChild_, bytes, sizeof bytes)) <= 0) {
        ADD_FAILURE() << "the holder did not say \"" << expected << "\"";
        return false;
      }
      buffer_.append(bytes, static_cast<size_t>(got));
    }
  }

  // As kill -9: the process gets no chance to tidy anything.
  void Kill() {
    // The guard matters: kill with -1 would signal every process this user may signal. Waiting
    // afterwards means the holder is really gone, and its lock with it, when Kill returns. A
    // second call does nothing.
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  std::string buffer_;
};

// Points XDG_RUNTIME_DIR at a fresh folder for each test and puts the old value back afterwards,
// keeping unset apart from empty.
class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string problem;
    ASSERT_TRUE(test::EnsureDisplay(&problem)) << problem;
    const char* saved = getenv("XDG_RUNTIME_DIR");
    hadRuntimeFolder_ = saved != nullptr;
    // Copied at once, because the pointer from getenv may not survive the setenv below.
    savedRuntimeFolder_ = saved != nullptr ? saved : "";
    setenv("XDG_RUNTIME_DIR", folder_.path().c_str(), 1);
  }

  void TearDown() override {
    if (hadRuntimeFolder_) {
      setenv("XDG_RUNTIME_DIR", savedRuntimeFolder_.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }

  // A class name of this test's own.
  std::string ClassName(const std::string& suffix = "") const {
    // The test's own name keeps classes apart between tests, the suffix within one: "Plain" in
    // WithoutTheOptInNothingIsShared gives SIWithoutTheOptInNothingIsSharedPlain.
    return std::string("SI") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix;
  }
  // Has to match the names the platform code makes: class "A" for user 1000 gives "A-1000.lock",
  // and the socket differs only in its ending.
  std::string LockPath(const std::string& className) const {
    return folder_.File(className + "-" + std::to_string(geteuid()) + ".lock");
  }
  std::string SocketPath(const std::string& className) const {
    return folder_.File(className + "-" + std::to_string(geteuid()) + ".sock");
  }

  test::TempFolder folder_;

 private:
  bool hadRuntimeFolder_ = false;
  std::string savedRuntimeFolder_;
};

// A hidden window of an opted-in class in this process, which so becomes the holder.
class LocalHolder {
 public:
  // The opt-in comes before the window is created, since creating the window is what makes this
  // process the holder.
  explicit LocalHolder(const std::string& className) : name_(Wide(className)) {
    EXPECT_TRUE(platform::EnableSingleInstance(name_.c_str()));
    platform::WNDCLASSW windowClass{0, &platform::DefWindowProcW, nullptr, name_.c_str()};
    EXPECT_NE(platform::RegisterClassW(&windowClass), 0);
    window_ = platform::CreateWindowExW(0, name_.c_str(), u"Holder", platform::WS_CAPTION, 40, 40, 160, 120, nullptr,
                                        nullptr, nullptr, nullptr);
    EXPECT_NE(window_, nullptr);
  }
  // The window goes before its class.
  ~LocalHolder() {
    platform::DestroyWindow(window_);
    platform::UnregisterClassW(name_.c_str(), nullptr);
  }

  // Takes every waiting message, as the program's loop does.
  void Pump() {
    platform::WindowMessage message;
    while (platform::PeekMessageW(&message)) {
      platform::DispatchMessageW(&message);
    }
  }
  bool Shown() const {
    return (SDL_GetWindowFlags(platform::backend::SdlWindowOf(window_)) & SDL_WINDOW_SHOWN) != 0;
  }
  platform::HWND window() const { return window_; }

 private:
  std::u16string name_;
  platform::HWND window_ = nullptr;
};

// A connection as a second copy makes it; -1 when it cannot be made.
int Connect(const std::string& socketPath) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// MSG_NOSIGNAL turns a connection closed by the holder into a false result; otherwise SIGPIPE
// would end the test program. A partial send counts as failure.
bool Send(int fd, const std::string& bytes) {
  return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// Connects, sends these bytes and ends the connection.
bool SendBytes(const std::string& socketPath, const std::string& bytes) {
  const int fd = Connect(socketPath);
  const bool sent = fd >= 0 && Send(fd, bytes);
  close(fd);
  return sent;
}

// lstat looks at the entry itself, so a symbolic link would be reported as a link and not as its
// target. The file type goes out through kind, the permission bits are returned.
mode_t ModeOf(const std::string& path, mode_t* kind) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  *kind = info.st_mode & S_IFMT;
  return info.st_mode & 07777;
}

TEST_F(SingleInstanceTest, HolderAnswersOnlyTheExactRequest) {
  test::WindowHarness harness;
  const std::string name = ClassName();
  LocalHolder holder(name);
  mode_t kind = 0;
  EXPECT_EQ(ModeOf(LockPath(name), &kind), 0600u);
  EXPECT_EQ(kind, static_cast<mode_t>(S_IFREG));
  EXPECT_EQ(ModeOf(SocketPath(name), &kind), 0600u);
  EXPECT_EQ(kind, static_cast<mode_t>(S_IFSOCK));
  // This process holds the lock: its own search finds its own window, never a stand-in.
  EXPECT_EQ(platform::FindWindowW(Wide(name).c_str()), holder.window());

  // Near misses of the 8-byte request RAISEWND. A check of only the first 8 bytes would let "too
  // long" and "twice" through. The last one needs its explicit length, as the string would
  // otherwise stop at the zero after 5 bytes.
  const struct {
    const char* what;
    std::string bytes;
  } dropped[] = {
      {"nothing", ""},
      {"too short", "RAISE"},
      {"other bytes", "RAISEWNX"},
      {"too long", "RAISEWND!"},
      {"twice", "RAISEWNDRAISEWND"},
      {"with a zero", std::string("RAISE\0ND", 8)},
  };
  for (const auto& request : dropped) {
    SCOPED_TRACE(request.what);
    ASSERT_TRUE(SendBytes(SocketPath(name), request.bytes));
    holder.Pump();
    EXPECT_FALSE(holder.Shown());
  }
  // The request counts only once the connection ends after it: more bytes, later, undo it.
  const int slow = Connect(SocketPath(name));
  ASSERT_TRUE(Send(slow, "RAISEWND"));
  holder.Pump();
  ASSERT_TRUE(Send(slow, "!"));
  close(slow);
  holder.Pump();
  EXPECT_FALSE(holder.Shown());

  // The good request comes last: once the window is shown, the checks for a hidden one would no
  // longer mean anything.
  ASSERT_TRUE(SendBytes(SocketPath(name), "RAISEWND"));
  holder.Pump();
  EXPECT_TRUE(holder.Shown());
}

TEST_F(SingleInstanceTest, UnsafeLockFilesAreNeverUsed) {
  test::WindowHarness harness;
  // The link's target is an ordinary file, so only the link itself can be the reason for refusing
  // it.
  const std::string target = folder_.File("target");
  test::WriteFileBytes(target, "");
  const std::string linked = ClassName("Link");
  ASSERT_EQ(symlink(target.c_str(), LockPath(linked).c_str()), 0);
  const std::string piped = ClassName("Fifo");
  ASSERT_EQ(mkfifo(LockPath(piped).c_str(), 0600), 0);
  std::string foreign;
  // Only root can give a file to another user. For anyone else foreign stays empty and the loop
  // skips it.
  if (geteuid() == 0) {
    foreign = ClassName("Foreign");
    test::WriteFileBytes(LockPath(foreign), "");
    ASSERT_EQ(chown(LockPath(foreign).c_str(), 65534, 65534), 0);
  }
  for (const std::string& name : {linked, piped, foreign}) {
    if (name.empty()) continue;
    SCOPED_TRACE(name);
    // The holder's window is still created and found within this process. Only the sharing is
    // dropped, which shows in the missing socket file.
    LocalHolder holder(name);
    EXPECT_FALSE(std::filesystem::exists(SocketPath(name)));
    EXPECT_EQ(platform::FindWindowW(Wide(name).c_str()), holder.window());
  }
}

TEST_F(SingleInstanceTest, SecondProcessRaisesTheHolderAndTheLockDiesWithIt) {
  const std::string name = ClassName();
  const std::u16string wide = Wide(name);
  // This process opts in but makes no window, so it plays the second copy; with no holder running
  // the search finds nothing.
  ASSERT_TRUE(platform::EnableSingleInstance(wide.c_str()));
  EXPECT_EQ(platform::FindWindowW(wide.c_str()), nullptr);

  HolderProcess first(name, true);
  ASSERT_TRUE(first.NextLineIs("ready"));
  platform::HWND remote = platform::FindWindowW(wide.c_str());
  ASSERT_NE(remote, nullptr);
  // The handle stands for a window in the other process: it is no window here, yet raising and
  // showing it are passed on to the holder.
  EXPECT_FALSE(platform::IsWindow(remote));
  EXPECT_TRUE(platform::SetForegroundWindow(remote));
  platform::ShowWindow(remote, platform::SW_SHOW);
  EXPECT_TRUE(first.NextLineIs("shown"));

  // Kill returns after the process is collected, so the lock is already free. The search must then
  // go by the lock and not by the leftover socket file, and the old handle can no longer raise
  // anything.
  first.Kill();
  EXPECT_EQ(platform::FindWindowW(wide.c_str()), nullptr);
  EXPECT_FALSE(platform::SetForegroundWindow(remote));

  // The socket file the killed holder left is replaced by the new holder's.
  HolderProcess second(name, true);
  ASSERT_TRUE(second.NextLineIs("ready"));
  remote = platform::FindWindowW(wide.c_str());
  ASSERT_NE(remote, nullptr);
  platform::ShowWindow(remote, platform::SW_SHOW);
  EXPECT_TRUE(second.NextLineIs("shown"));
}

TEST_F(SingleInstanceTest, WithoutTheOptInNothingIsShared) {
  const std::string plain = ClassName("Plain");
  HolderProcess plainHolder(plain, false);
  ASSERT_TRUE(plainHolder.NextLineIs("ready"));
  // A class without the opt-in leaves neither lock nor socket behind.
  EXPECT_TRUE(std::filesystem::is_empty(folder_.path()));
  // Opting in on the searching side alone does not help, as the holder never took a lock.
  ASSERT_TRUE(platform::EnableSingleInstance(Wide(plain).c_str()));
  EXPECT_EQ(platform::FindWindowW(Wide(plain).c_str()), nullptr);

  // The holder's side opted in, this side not.
  const std::string optedIn = ClassName("OptedIn");
  HolderProcess holder(optedIn, true);
  ASSERT_TRUE(holder.NextLineIs("ready"));
  EXPECT_EQ(platform::FindWindowW(Wide(optedIn).c_str()), nullptr);
}

// Needs no display or runtime folder, hence no fixture. The class name becomes part of a file
// name, so one with "../" could lead out of the folder; the last name is one unit over the limit.
TEST(SingleInstanceOptInTest, RefusesNamesNoFileMayCarry) {
  EXPECT_FALSE(platform::EnableSingleInstance(nullptr));
  EXPECT_FALSE(platform::EnableSingleInstance(u""));
  EXPECT_FALSE(platform::EnableSingleInstance(u"../Pelago"));
  EXPECT_FALSE(platform::EnableSingleInstance(std::u16string(platform::kMaxClassName + 1, u'x').c_str()));
}

}  // namespace
