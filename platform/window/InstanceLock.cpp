#include "platform/window/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>

namespace platform::detail {
namespace {

constexpr int kBacklog = 4;
// Bounds one poll: a burst of connections is taken over several frames.
constexpr int kAcceptsPerPoll = 8;

// Never through a link, never waiting on a pipe put in its place: the folder may be /tmp.
constexpr int kLockOpenFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

bool IsOwnPlainFile(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid();
}

}  // namespace

bool InstanceLock::Take(const InstancePaths& paths) {
  if (held()) {
    return true;
  }
  sockaddr_un address{};
  if (!SetSocketAddress(paths.socket, &address)) {
    return false;
  }
  const int lockFd = open(paths.lock, O_RDWR | O_CREAT | kLockOpenFlags, 0600);
  if (lockFd < 0) {
    return false;
  }
  if (!IsOwnPlainFile(lockFd) || fchmod(lockFd, 0600) != 0 || flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
    close(lockFd);
    return false;
  }
  // Only the lock's holder removes a socket file: one left by a holder that died.
  unlink(paths.socket);
  const int listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listenFd < 0 || bind(listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      chmod(paths.socket, 0600) != 0 || listen(listenFd, kBacklog) != 0) {
    // A holder nobody can reach would turn every later start away: hold nothing instead.
    if (listenFd >= 0) {
      close(listenFd);
    }
    close(lockFd);
    return false;
  }
  lockFd_ = lockFd;
  listenFd_ = listenFd;
  return true;
}

bool InstanceLock::TakeRaiseRequests() {
  if (listenFd_ < 0) {
    return false;
  }
  for (int i = 0; i < kAcceptsPerPoll; ++i) {
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      break;
    }
    if (PeerIsSameUser(fd)) {
      Keep(fd);
    } else {
      close(fd);
    }
  }
  bool raise = false;
  for (Pending& pending : pending_) {
    if (pending.fd >= 0 && ReadPending(&pending)) {
      raise = true;
    }
  }
  return raise;
}

void InstanceLock::Keep(int fd) {
  Pending* slot = nullptr;
  for (Pending& pending : pending_) {
    if (pending.fd < 0) {
      slot = &pending;
      break;
    }
  }
  if (slot == nullptr) {
    // A peer that never finishes its request gives way to newer ones.
    slot = &pending_[oldest_];
    oldest_ = (oldest_ + 1) % kPendingCount;
    Drop(slot);
  }
  slot->fd = fd;
}

bool InstanceLock::ReadPending(Pending* pending) {
  // Every pass takes at least one byte or ends, so this stops after the buffer's size.
  for (;;) {
    const ssize_t got = recv(pending->fd, pending->bytes + pending->count, sizeof pending->bytes - pending->count,
                             MSG_DONTWAIT);
    if (got > 0) {
      pending->count += static_cast<size_t>(got);
      if (pending->count > kRaiseRequestSize) {
        Drop(pending);
        return false;
      }
      continue;
    }
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      return false;
    }
    const bool request = got == 0 && IsRaiseRequest(pending->bytes, pending->count);
    Drop(pending);
    return request;
  }
}

void InstanceLock::Drop(Pending* pending) {
  close(pending->fd);
  *pending = Pending{};
}

bool LockHeldElsewhere(const InstancePaths& paths) {
  const int fd = open(paths.lock, O_RDONLY | kLockOpenFlags);
  if (fd < 0) {
    return false;
  }
  const bool held = IsOwnPlainFile(fd) && flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  // Closing gives the lock back when the test took it.
  close(fd);
  return held;
}

}  // namespace platform::detail
