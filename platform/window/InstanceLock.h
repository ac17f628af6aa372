#pragma once
// Inside the window layer: the holder's side of a class's single-instance lock (the lock file
// and the socket it listens on), and the test another process makes of it.
#include <cstddef>
#include <cstdint>

#include "platform/window/InstancePaths.h"
#include "platform/window/InstanceRequest.h"

namespace platform::detail {

// Kept for the life of the process: the kernel gives the lock back when the process ends, and a
// socket file left behind is removed by the next holder. Nothing is closed on destruction, so
// that a process forked from the holder never takes its files away.
class InstanceLock {
 public:
  // Takes the lock and listens beside it. False, holding nothing, when another process holds it
  // or a file is not this user's plain file or cannot be made.
  bool Take(const InstancePaths& paths);
  bool held() const { return lockFd_ >= 0; }

  // Takes the connections and bytes waiting, never waiting for more; true when a complete raise
  // request came. Connections of other users and anything but the exact request are dropped.
  bool TakeRaiseRequests();

 private:
  struct Pending {
    int fd = -1;
    size_t count = 0;
    uint8_t bytes[kRaiseRequestSize + 1] = {};
  };
  static constexpr int kPendingCount = 4;

  void Keep(int fd);
  // Reads what the connection has; true when it ended after exactly the request.
  bool ReadPending(Pending* pending);
  static void Drop(Pending* pending);

  int lockFd_ = -1;
  int listenFd_ = -1;
  Pending pending_[kPendingCount];
  int oldest_ = 0;
};

// True while a process other than this one holds the lock of those paths.
bool LockHeldElsewhere(const InstancePaths& paths);

}  // namespace platform::detail
