#include "platform/environment/Environment.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/file/FileOpen.h"
#include "platform/text/Utf.h"

namespace platform {
namespace {

// The variable's value when it is an absolute path the file layer can pass on, else null.
const char* AbsolutePath(const char* variable) {
  const char* value = getenv(variable);
  if (value == nullptr || value[0] != '/' || strlen(value) >= kMaxNativePath) return nullptr;
  return value;
}

// The per-user data folder in UTF-8, or false when no variable names one.
bool DataFolder(char* out, size_t capacity) {
  static const char* const kVariables[] = {"APPDATA", "XDG_DATA_HOME"};
  for (const char* variable : kVariables) {
    if (const char* value = AbsolutePath(variable)) {
      snprintf(out, capacity, "%s", value);
      return true;
    }
  }
  const char* home = AbsolutePath("HOME");
  if (home == nullptr) return false;
  const int written = snprintf(out, capacity, "%s/.local/share", home);
  return written > 0 && static_cast<size_t>(written) < capacity;
}

uint32_t Length(const char16_t* text) {
  uint32_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

}  // namespace

uint32_t GetEnvironmentVariableW(const char16_t* name, char16_t* buffer, uint32_t size) {
  if (name == nullptr || !SameText(name, u"APPDATA")) return 0;
  char folder[kMaxNativePath];
  // A UTF-8 text never has fewer bytes than UTF-16 units, so the conversion cannot be cut.
  char16_t value[kMaxNativePath];
  if (!DataFolder(folder, sizeof folder) || !Utf8ToUtf16(folder, value, kMaxNativePath)) return 0;
  const uint32_t length = Length(value);
  if (buffer == nullptr || length >= size) return length + 1;
  memcpy(buffer, value, (length + 1) * sizeof(char16_t));
  return length;
}

}  // namespace platform
