#pragma once
// A private folder per process for targets whose reader opens a file by a fixed name: the
// folder is made once and APPDATA points into it, so no player's save is ever read or written.
#include <stdlib.h>

#include <string>

namespace fuzz {

inline const std::string& PrivateFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/tarnel-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) abort();
    setenv("APPDATA", pattern, 1);
    return std::string(pattern);
  }();
  return folder;
}

}  // namespace fuzz
