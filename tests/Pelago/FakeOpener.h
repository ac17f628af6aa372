#pragma once
// A stand-in xdg-open put first on PATH: each run writes its arguments, each ended by a zero
// byte, to a file of its own, so a test sees exactly what the game handed on.
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace pelago_test {

class FakeOpener {
 public:
  FakeOpener();
  // The PATH value with the stand-in's folder first.
  const char* path() const { return m_path.c_str(); }
  // The arguments of every finished run, after waiting up to a few seconds for expected of them
  // (a moment longer when none is expected, so a late run would show).
  std::vector<std::string> Runs(size_t expected) const;

 private:
  test::TempFolder m_folder;
  std::string m_path;
};

}  // namespace pelago_test
