#include "platform/shell/ShellExecute.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdint>

#include "platform/shell/WebAddress.h"
#include "platform/text/Utf.h"

extern char** environ;

namespace platform {
namespace {

void* WaitForChild(void* child) {
  const pid_t pid = static_cast<pid_t>(reinterpret_cast<intptr_t>(child));
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  return nullptr;
}

// Waits for the child on a thread of its own, so the caller goes on and no zombie stays. Should
// no thread start, the child stays a zombie until the program ends.
void ReapInBackground(pid_t pid) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return;
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  pthread_create(&thread, &attributes, WaitForChild, reinterpret_cast<void*>(static_cast<intptr_t>(pid)));
  pthread_attr_destroy(&attributes);
}

bool Spawn(char* address) {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return false;
  }
  sigset_t noSignals;
  sigemptyset(&noSignals);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  char program[] = "xdg-open";
  char* arguments[] = {program, address, nullptr};
  pid_t pid = 0;
  const bool prepared = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
                        posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0 &&
                        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0 &&
                        posix_spawnattr_setsigmask(&attributes, &noSignals) == 0 &&
                        posix_spawnattr_setsigdefault(&attributes, &defaults) == 0;
  const bool started = prepared && posix_spawnp(&pid, program, &actions, &attributes, arguments, environ) == 0;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (started) ReapInBackground(pid);
  return started;
}

}  // namespace

bool ShellExecuteExW(SHELLEXECUTEINFOW* info) {
  if (info == nullptr || info->cbSize != sizeof(SHELLEXECUTEINFOW) || info->lpVerb == nullptr || !SameText(info->lpVerb, u"open") ||
      (info->lpParameters != nullptr && info->lpParameters[0] != 0) || !IsWebAddress(info->lpFile)) {
    return false;
  }
  // Every unit takes at most three bytes in UTF-8 (a pair four for two units).
  char address[kMaxWebAddress * 3 + 1];
  return Utf16ToUtf8(info->lpFile, address, sizeof address) && Spawn(address);
}

}  // namespace platform
