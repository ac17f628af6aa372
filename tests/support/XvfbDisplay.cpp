/*
 * Gives window tests an X display, either the one DISPLAY names or a private Xvfb owned by a
 * single static object. Starting it forks a child that reports its display number through a pipe;
 * the parent waits for that number and then sets DISPLAY. Because the object is static, one server
 * serves all later calls, and its destructor stops it when the program exits normally.
 */
#include "support/XvfbDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace test {
namespace {

constexpr int kStartTimeoutMs = 15000;

class PrivateXvfb {
 public:
  ~PrivateXvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      // Reaps the child, so that the server is gone before the program ends.
      waitpid(pid_, nullptr, 0);
    }
  }

  bool Start(int width, int height, std::string* problem) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
      *problem = "pipe failed";
      return false;
    }
    // Taken before the fork, so that the child can compare it with its parent later.
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) {
      *problem = "fork failed";
      close(pipeFds[0]);
      close(pipeFds[1]);
      return false;
    }
    if (pid_ == 0) {
      // The server goes with the test program, even when the program crashes.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      // The death signal covers only a parent that dies after prctl; one that died earlier shows
      // as a changed parent id.
      if (getppid() != parent) {
        _exit(1);
      }
      close(pipeFds[0]);
      const int quiet = open("/dev/null", O_WRONLY);
      if (quiet >= 0) {
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
      }
      const std::string fd = std::to_string(pipeFds[1]);
      const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      // Reached only when execlp fails. _exit skips the static destructors copied from the parent,
      // and closing the pipe ends the parent's wait.
      _exit(127);
    }
    // With the parent's write end closed, a child that dies gives end of file at once instead of a
    // full timeout.
    close(pipeFds[1]);
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    pollfd wait{pipeFds[0], POLLIN, 0};
    // The timeout starts anew for each character. "99" and a newline give display ":99".
    while (poll(&wait, 1, kStartTimeoutMs) > 0) {
      char c = 0;
      if (read(pipeFds[0], &c, 1) != 1 || c == '\n') {
        break;
      }
      number += c;
    }
    close(pipeFds[0]);
    if (number.empty()) {
      *problem = "Xvfb did not start (is it installed?)";
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      // Keeps running() false and the destructor from signalling a process already reaped, and
      // lets a later call try again.
      pid_ = -1;
      return false;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    width_ = width;
    height_ = height;
    return true;
  }

  bool running() const { return pid_ > 0; }
  bool HasSize(int width, int height) const { return width_ == width && height_ == height; }

 private:
  pid_t pid_ = -1;
  int width_ = 0;
  int height_ = 0;
};

PrivateXvfb g_xvfb;

void SelectDrivers() {
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
}

}  // namespace

bool EnsureDisplay(std::string* problem) {
  SelectDrivers();
  const char* display = getenv("DISPLAY");
  // A running private server or a non-empty DISPLAY is enough; an empty DISPLAY counts as unset.
  if (g_xvfb.running() || (display != nullptr && display[0] != 0)) {
    return true;
  }
  return g_xvfb.Start(1280, 1024, problem);
}

bool EnsurePrivateDisplay(int width, int height, std::string* problem) {
  SelectDrivers();
  if (!g_xvfb.running()) return g_xvfb.Start(width, height, problem);
  // A second server is not started beside the first, so the size asked for first holds for the
  // whole program.
  if (g_xvfb.HasSize(width, height)) return true;
  *problem = "a private Xvfb of another size already runs";
  return false;
}

bool UsingPrivateDisplay() { return g_xvfb.running(); }

}  // namespace test
