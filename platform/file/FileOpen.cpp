#include "platform/file/FileOpen.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/text/Utf.h"

namespace platform {
namespace {

bool Exists(const char* path) {
  struct stat info;
  return stat(path, &info) == 0;
}

// Replaces the component [begin, end) of path, in place, by an entry of its folder that differs
// from it only in ASCII case. False when the folder holds none.
bool MatchComponentCaseInsensitively(char* path, char* begin, char* end) {
  char folder[kMaxNativePath];
  size_t folderLength = static_cast<size_t>(begin - path);
  memcpy(folder, path, folderLength);
  while (folderLength > 1 && folder[folderLength - 1] == '/') --folderLength;
  if (folderLength == 0) folder[folderLength++] = '.';
  folder[folderLength] = 0;

  DIR* directory = opendir(folder);
  if (directory == nullptr) return false;
  const size_t length = static_cast<size_t>(end - begin);
  bool found = false;
  while (dirent* entry = readdir(directory)) {
    if (strlen(entry->d_name) == length && strncasecmp(entry->d_name, begin, length) == 0) {
      memcpy(begin, entry->d_name, length);
      found = true;
      break;
    }
  }
  closedir(directory);
  return found;
}

// Walks the path component by component, correcting the case of each one that is missing.
bool ResolveCaseInsensitively(char* path) {
  char* begin = path;
  while (*begin == '/') ++begin;
  while (*begin != 0) {
    char* end = begin;
    while (*end != 0 && *end != '/') ++end;
    const char saved = *end;
    *end = 0;
    const bool present = Exists(path);
    *end = saved;
    if (!present && !MatchComponentCaseInsensitively(path, begin, end)) return false;
    begin = end;
    while (*begin == '/') ++begin;
  }
  return true;
}

}  // namespace

bool ToNativePath(const char16_t* path, char* out, size_t capacity) {
  if (!Utf16ToUtf8(path, out, capacity)) return false;
  for (char* c = out; *c != 0; ++c) {
    if (*c == '\\') *c = '/';
  }
  return true;
}

FILE* OpenFile(const char16_t* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  char native[kMaxNativePath];
  if (!ToNativePath(path, native, sizeof native)) return nullptr;
  FILE* file = fopen(native, mode);
  if (file != nullptr || mode[0] != 'r') return file;
  if (!ResolveCaseInsensitively(native)) return nullptr;
  return fopen(native, mode);
}

}  // namespace platform
