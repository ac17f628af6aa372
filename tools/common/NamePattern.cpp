/*
 * Fills name patterns in one pass, taking arguments in order and checking that all are used.
 */
#include "common/NamePattern.h"

#include <cstdio>
#include <cstdlib>

namespace toolcommon {

bool FormatName(const char16_t* pattern, const std::vector<std::string>& arguments, std::string* name) {
  name->clear();
  size_t used = 0;
  for (const char16_t* p = pattern; *p != 0; ++p) {
    if (*p > 0x7F) return false;
    if (*p != u'%') {
      name->push_back(static_cast<char>(*p));
      continue;
    }
    // A % at the very end moves p onto the terminator, which matches no directive, so the function
    // returns before the loop can step past it.
    ++p;
    if (*p == u'%') {
      name->push_back('%');
    } else if ((*p == u's' || *p == u'd') && used < arguments.size()) {
      *name += arguments[used++];
    } else {
      return false;
    }
  }
  return used == arguments.size();
}

// For example, the pattern a%d.x with the argument 7 gives a7.x.
std::string NameOf(const char16_t* pattern, const std::vector<std::string>& arguments) {
  std::string name;
  if (!FormatName(pattern, arguments, &name)) {
    std::fprintf(stderr, "a data-file name pattern does not take %zu arguments\n", arguments.size());
    std::abort();
  }
  return name;
}

}  // namespace toolcommon
