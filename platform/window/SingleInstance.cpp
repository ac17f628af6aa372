#include "platform/window/SingleInstance.h"

#include "platform/window/InstanceLock.h"
#include "platform/window/InstancePaths.h"
#include "platform/window/Window.h"
#include "platform/window/WindowObject.h"
#include "platform/window/WindowStyles.h"

namespace platform {
namespace {

struct OptedInClass {
  char16_t name[kMaxClassName + 1];
  detail::InstanceLock lock;
  // Its address is the handle that stands for the holder's window; nothing in it is used.
  WindowObject remoteWindow;
};

// A program opts in its own class or two; tests opt in more, each in its own folder.
constexpr int kMaxOptedIn = 16;
// Entries are never removed or moved, so a remote handle stays valid for the life of the process.
OptedInClass g_optedIn[kMaxOptedIn];
int g_optedInCount = 0;

OptedInClass* FindOptedIn(const char16_t* className) {
  if (className == nullptr) {
    return nullptr;
  }
  for (int i = 0; i < g_optedInCount; ++i) {
    if (detail::SameName(g_optedIn[i].name, className, kMaxClassName)) {
      return &g_optedIn[i];
    }
  }
  return nullptr;
}

// Compares addresses without reading through the handle, so any handle value may be passed.
OptedInClass* OptedInOfRemoteWindow(HWND handle) {
  for (int i = 0; i < g_optedInCount; ++i) {
    if (handle == &g_optedIn[i].remoteWindow) {
      return &g_optedIn[i];
    }
  }
  return nullptr;
}

}  // namespace

bool EnableSingleInstance(const char16_t* className) {
  detail::InstancePaths paths;
  if (className == nullptr || detail::NameLength(className, kMaxClassName) <= 0 ||
      !detail::MakeInstancePaths(className, &paths)) {
    return false;
  }
  // A repeated opt-in succeeds without using another place, even when the table is full.
  if (FindOptedIn(className) != nullptr) {
    return true;
  }
  if (g_optedInCount == kMaxOptedIn) {
    return false;
  }
  OptedInClass& entry = g_optedIn[g_optedInCount++];
  // Stops after the terminator has been copied: "App" takes four rounds. The length test above
  // keeps this within the array.
  for (int i = 0; i == 0 || className[i - 1] != 0; ++i) {
    entry.name[i] = className[i];
  }
  return true;
}

namespace detail {

void TakeInstanceLock(const char16_t* className) {
  OptedInClass* entry = FindOptedIn(className);
  InstancePaths paths;
  // Later windows of the class find the lock already held and leave it alone. A failed Take is not
  // reported, and the next call tries again.
  if (entry != nullptr && !entry->lock.held() && MakeInstancePaths(className, &paths)) {
    entry->lock.Take(paths);
  }
}

HWND FindRemoteWindow(const char16_t* className) {
  OptedInClass* entry = FindOptedIn(className);
  InstancePaths paths;
  // The holder gets no remote handle for its own class, so it cannot end up sending requests to
  // itself.
  if (entry == nullptr || entry->lock.held() || !MakeInstancePaths(className, &paths) ||
      !LockHeldElsewhere(paths)) {
    return nullptr;
  }
  return &entry->remoteWindow;
}

bool IsRemoteWindow(HWND handle) { return OptedInOfRemoteWindow(handle) != nullptr; }

bool AskRemoteToRaise(HWND handle) {
  OptedInClass* entry = OptedInOfRemoteWindow(handle);
  InstancePaths paths;
  // The paths are built again from the stored name. False also when the holder has gone since the
  // handle was given out.
  return entry != nullptr && MakeInstancePaths(entry->name, &paths) && SendRaiseRequest(paths.socket);
}

void ServeInstanceRequests() {
  for (int i = 0; i < g_optedInCount; ++i) {
    OptedInClass& entry = g_optedIn[i];
    if (!entry.lock.TakeRaiseRequests()) {
      continue;
    }
    // The window is looked up at each request, since it may have been closed while the lock is
    // still held.
    HWND window = FindLocalWindow(entry.name);
    if (window != nullptr) {
      ShowWindow(window, SW_SHOW);
      SetForegroundWindow(window);
    }
  }
}

}  // namespace detail
}  // namespace platform
