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
      waitpid(pid_, nullptr, 0);
    }
  }

  bool Start(std::string* problem) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
      *problem = "pipe failed";
      return false;
    }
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
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pipeFds[1]);
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    pollfd wait{pipeFds[0], POLLIN, 0};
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
      pid_ = -1;
      return false;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
  }

  bool running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

PrivateXvfb g_xvfb;

}  // namespace

bool EnsureDisplay(std::string* problem) {
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  const char* display = getenv("DISPLAY");
  if (g_xvfb.running() || (display != nullptr && display[0] != 0)) {
    return true;
  }
  return g_xvfb.Start(problem);
}

bool UsingPrivateDisplay() { return g_xvfb.running(); }

}  // namespace test
