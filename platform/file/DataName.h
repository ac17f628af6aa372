#pragma once
// The check every name taken from data must pass before it is joined to a folder.

namespace platform {

// True for a relative name that stays inside its folder: not empty, no ".." component, no
// leading "\" or "/", no drive letter or other ":".
bool IsSafeDataName(const char16_t* name);

}  // namespace platform
