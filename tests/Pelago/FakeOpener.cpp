/*
 * Writes a shell script that shadows the real opener on PATH, then polls its folder for the
 * argument files the script's runs leave.
 */
#include "FakeOpener.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace pelago_test {

FakeOpener::FakeOpener() : m_path(m_folder.path() + ":" + getenv("PATH")) {
  // The rename makes a file visible to polling only once its arguments are complete; $$, the
  // shell's process id, keeps runs apart.
  test::WriteFileBytes(m_folder.File("xdg-open"),
                       "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + m_folder.File("run") + "'$$.tmp\n"
                       "mv '" + m_folder.File("run") + "'$$.tmp '" + m_folder.File("run") + "'$$.args\n");
  chmod(m_folder.File("xdg-open").c_str(), 0755);
}

std::vector<std::string> FakeOpener::Runs(size_t expected) const {
  std::vector<std::string> runs;
  // 30 polls of 10 ms, about 0.3 s, when none is expected; otherwise up to 5 s.
  for (int attempt = 0; attempt < (expected == 0 ? 30 : 500); ++attempt) {
    runs.clear();
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.path())) {
      if (entry.path().extension() == ".args") runs.push_back(test::ReadFileBytes(entry.path().string()));
    }
    if (expected != 0 && runs.size() >= expected) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return runs;
}

}  // namespace pelago_test
