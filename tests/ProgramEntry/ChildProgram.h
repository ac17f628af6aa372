#pragma once
// A program started as a player starts it: its own working folder, environment additions and
// arguments, its standard error kept in a file.
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace test {

class ChildProgram {
 public:
  ChildProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
               const std::map<std::string, std::string>& environment, const std::string& errorFile);
  // Ends a program still running (SIGKILL).
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  bool started() const { return pid_ > 0; }
  // The exit status once it ended within the time; none while it runs (or when it died of a
  // signal, which is reported as -signal).
  std::optional<int> WaitExit(int milliseconds);
  void Signal(int signal);
  std::string ErrorOutput() const;

 private:
  pid_t pid_ = -1;
  std::string errorFile_;
};

}  // namespace test
