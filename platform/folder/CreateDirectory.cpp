/*
 * Makes one folder with mkdir and, when that fails, checks whether a folder already stands there
 * or the call really failed.
 */
#include "platform/folder/CreateDirectory.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/file/FileOpen.h"

namespace platform {

CreateDirectoryResult CreateDirectoryW(const char16_t* path) {
  char native[kMaxNativePath];
  if (path == nullptr || path[0] == 0 || !ToNativePath(path, native, sizeof native)) {
    return CreateDirectoryResult::kFailed;
  }
  if (mkdir(native, 0700) == 0) return CreateDirectoryResult::kCreated;
  struct stat info;
  // errno is tested before stat runs, because stat may overwrite it.
  if (errno == EEXIST && stat(native, &info) == 0 && S_ISDIR(info.st_mode)) {
    return CreateDirectoryResult::kAlreadyExists;
  }
  return CreateDirectoryResult::kFailed;
}

}  // namespace platform
