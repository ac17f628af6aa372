/*
 * Measures and compares zero-terminated UTF-16 names without reading past index limit.
 */
#include "platform/window/WindowObject.h"

namespace platform::detail {

int NameLength(const char16_t* name, int limit) {
  // The limit is inclusive: with 255, a zero at index 255 gives 255, and none by then gives -1.
  for (int length = 0; length <= limit; ++length) {
    if (name[length] == 0) {
      return length;
    }
  }
  return -1;
}

bool SameName(const char16_t* stored, const char16_t* name, int limit) {
  for (int i = 0; i <= limit; ++i) {
    if (stored[i] != name[i]) {
      return false;
    }
    if (stored[i] == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace platform::detail
