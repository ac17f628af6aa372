#pragma once
// Creates one folder, named the Windows way (UTF-16, "\" separators; the file layer's path rules),
// and tells apart the three answers the Windows call gives the game's folder walk.
namespace platform {

enum class CreateDirectoryResult {
  kCreated,
  kAlreadyExists,  // a folder (or a link to one) of that name is there
  kFailed,         // anything else: a missing or unwritable parent, a file in the way, a bad name
};

// The new folder is private to the user (mode 0700), like the per-user data folder it lives in.
// Unlike the Windows call, a file of that name is a failure, not "already exists": a save cannot
// go into it.
CreateDirectoryResult CreateDirectoryW(const char16_t* path);

}  // namespace platform
