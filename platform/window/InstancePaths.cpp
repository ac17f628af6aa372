/*
 * Builds the lock and socket paths that every copy of a program run by one user has to agree on,
 * then packs such a path into a socket address. A path that does not fit is reported as a failure,
 * since a shortened one could name another class's file.
 */
#include "platform/window/InstancePaths.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/text/Utf.h"
#include "platform/window/WindowClass.h"

namespace platform::detail {
namespace {

// Every unit of a class name may take three bytes in UTF-8.
constexpr size_t kClassNameBytes = kMaxClassName * 3 + 1;

// snprintf returns the length of the whole text without its terminator: in 108 bytes a result of
// 107 fits, 108 was cut.
bool Fits(int written, size_t capacity) { return written > 0 && static_cast<size_t>(written) < capacity; }

}  // namespace

bool MakeInstancePaths(const char16_t* className, InstancePaths* paths) {
  char name[kClassNameBytes];
  // A slash would move the files into another folder.
  if (className == nullptr || className[0] == 0 || !Utf16ToUtf8(className, name, sizeof name) ||
      strchr(name, '/') != nullptr) {
    return false;
  }
  const char* folder = getenv("XDG_RUNTIME_DIR");
  if (folder == nullptr || folder[0] != '/') {
    folder = "/tmp";
  }
  const unsigned user = geteuid();
  return Fits(snprintf(paths->lock, sizeof paths->lock, "%s/%s-%u.lock", folder, name, user), sizeof paths->lock) &&
         Fits(snprintf(paths->socket, sizeof paths->socket, "%s/%s-%u.sock", folder, name, user),
              sizeof paths->socket);
}

bool SetSocketAddress(const char* path, sockaddr_un* address) {
  const size_t length = strlen(path);
  if (length == 0 || length >= sizeof address->sun_path) {
    return false;
  }
  address->sun_family = AF_UNIX;
  // The extra byte is the terminator.
  memcpy(address->sun_path, path, length + 1);
  return true;
}

}  // namespace platform::detail
