/*
 * Sends the fixed raise request to the lock holder's socket and holds the tests of request and
 * peer. The sender checks the peer before it writes, and closes straight after, because the end of
 * the connection is what completes the request.
 */
#include "platform/window/InstanceRequest.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "platform/window/InstancePaths.h"

namespace platform::detail {
namespace {

constexpr uint8_t kRaiseRequest[kRaiseRequestSize] = {'R', 'A', 'I', 'S', 'E', 'W', 'N', 'D'};

}  // namespace

// The count is compared first, so memcmp never reads past a shorter input.
bool IsRaiseRequest(const uint8_t* bytes, size_t count) {
  return count == kRaiseRequestSize && memcmp(bytes, kRaiseRequest, kRaiseRequestSize) == 0;
}

bool PeerIsSameUser(int socketFd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  // A failed query counts as another user.
  return getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
         peer.uid == geteuid();
}

bool SendRaiseRequest(const char* socketPath) {
  sockaddr_un address{};
  if (!SetSocketAddress(socketPath, &address)) {
    return false;
  }
  // Without waiting: a holder that stopped taking connections must not hold up this start.
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    return false;
  }
  // MSG_NOSIGNAL makes a holder that hung up a failed send, not a fatal SIGPIPE; a partial send
  // fails too.
  const bool sent = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                    PeerIsSameUser(fd) &&
                    send(fd, kRaiseRequest, kRaiseRequestSize, MSG_NOSIGNAL) ==
                        static_cast<ssize_t>(kRaiseRequestSize);
  close(fd);
  return sent;
}

}  // namespace platform::detail
