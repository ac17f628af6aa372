/*
 * Starts a program by fork and exec and follows it through pid_, which is positive only while
 * there is a child to wait for. WaitExit sets it to -1 once the status is collected, so neither
 * Signal nor the destructor can hit another process that has since been given the same id.
 */
#include "ProgramEntry/ChildProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>
#include <thread>

#include "support/TempFolder.h"

namespace test {

ChildProgram::ChildProgram(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& folder, const std::map<std::string, std::string>& environment,
                           const std::string& errorFile)
    : errorFile_(errorFile) {
  // Everything the child needs is made before the fork: after it only calls that are safe in a
  // copy of a program with threads.
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string entry(*variable);
    // An inherited variable gives way to a passed one of the same name, so the child sees it once.
    if (environment.count(entry.substr(0, entry.find('='))) == 0) variables.push_back(entry);
  }
  for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
  std::vector<char*> envp;
  // These pointers lead into the strings, so variables must not change from here on.
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_ = fork();
  // The parent returns here, as does a failed fork, with pid_ at -1.
  if (pid_ != 0) return;
  const int error = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // A relative errorFile is opened from the parent's folder, but a relative program path is looked
  // up after chdir, from the new one.
  if (error < 0 || dup2(error, STDERR_FILENO) < 0 || chdir(folder.c_str()) != 0) _exit(127);
  execve(program.c_str(), argv.data(), envp.data());
  _exit(127);
}

ChildProgram::~ChildProgram() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  // Collects the killed child, which would otherwise stay as a zombie.
  waitpid(pid_, nullptr, 0);
}

std::optional<int> ChildProgram::WaitExit(int milliseconds) {
  if (pid_ <= 0) return std::nullopt;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    // Checked after the poll, so even a wait of 0 milliseconds looks once.
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void ChildProgram::Signal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

std::string ChildProgram::ErrorOutput() const { return ReadFileBytes(errorFile_); }

}  // namespace test
