#pragma once
// One running copy per user for a window class, as Windows gives it through FindWindowW over every
// process's windows. The first process that creates a window of an opted-in class holds an
// advisory lock ("<class>-<uid>.lock" in $XDG_RUNTIME_DIR, else /tmp) for the rest of its life
// and listens on a local socket ("<class>-<uid>.sock") beside it; the lock goes with the process,
// however it ends. In any other process FindWindowW of that class, without a window of its own,
// answers a handle that stands for the holder's window while the lock is held elsewhere;
// SetForegroundWindow and ShowWindow(SW_SHOW) on that handle ask the holder to show and raise its
// window, which it does from its message pump (PeekMessageW).

namespace platform {

// Opts the class in; called before its first window and before FindWindowW looks for it. False
// for an empty name, a name with '/' or longer than a class name, or when no place is left (a few
// classes at most). Classes never opted in keep FindWindowW to this process's windows.
bool EnableSingleInstance(const char16_t* className);

}  // namespace platform
