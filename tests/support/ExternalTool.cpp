/*
 * Runs another program to its end with its output discarded, and builds Netpbm pictures in memory.
 */
#include "support/ExternalTool.h"

#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

extern char** environ;

namespace test {

bool RunTool(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  // The list borrows the callers' strings and must end in a null pointer; the program's name comes
  // first as its own argument zero.
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child;
  const int spawned = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  // Only a normal exit with status 0 counts as success; a program ended by a signal gives false.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string NetpbmPicture(int width, int height, int channels, const std::vector<unsigned char>& pixels) {
  std::string header;
  if (channels == 3) {
    header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  } else {
    // Every channel count but 3 takes this form, where 1 is tagged GRAYSCALE and the rest
    // RGB_ALPHA.
    header = "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " + std::to_string(height) + "\nDEPTH " +
             std::to_string(channels) + "\nMAXVAL 255\nTUPLTYPE " + (channels == 1 ? "GRAYSCALE" : "RGB_ALPHA") +
             "\nENDHDR\n";
  }
  return header + std::string(pixels.begin(), pixels.end());
}

}  // namespace test
