/*
 * Accepts a name only if it is relative, has no colon and no component that is exactly two dots,
 * with either slash as separator.
 */
#include "platform/file/DataName.h"

namespace platform {
namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

}  // namespace

bool IsSafeDataName(const char16_t* name) {
  if (name == nullptr || name[0] == 0 || IsSeparator(name[0])) return false;
  const char16_t* component = name;
  for (const char16_t* c = name;; ++c) {
    if (*c == u':') return false;
    if (*c == 0 || IsSeparator(*c)) {
      // The terminator closes a component too, so a/.. is refused while a..b passes.
      if (c - component == 2 && component[0] == u'.' && component[1] == u'.') return false;
      if (*c == 0) return true;
      component = c + 1;
    }
  }
}

}  // namespace platform
