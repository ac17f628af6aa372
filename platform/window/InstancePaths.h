#pragma once
// Inside the window layer: where a class's single-instance lock and socket live.
#include <sys/un.h>

#include <climits>

namespace platform::detail {

struct InstancePaths {
  char lock[PATH_MAX];
  char socket[sizeof(sockaddr_un::sun_path)];
};

// "<folder>/<class>-<uid>.lock" and ".sock", the folder $XDG_RUNTIME_DIR when it is an absolute
// path, else /tmp. False when the class name is not one a file may carry or a path does not fit.
bool MakeInstancePaths(const char16_t* className, InstancePaths* paths);

// False when the path does not fit a socket address.
bool SetSocketAddress(const char* path, sockaddr_un* address);

}  // namespace platform::detail
