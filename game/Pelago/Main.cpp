// The program Pelago: one copy per user (a start without arguments raises the running one), the
// Direct3D renderer drawing through the device layer's OpenGL back end, run with the arguments
// joined into its command line.
#include <cstring>

#include "Pelago/ProgramEntry.h"
#include "Pelago/WindowProcedure.h"
#include "TarnelUtils/UtilsMemory.h"
#include "platform/d3d8/Backend.h"
#include "platform/d3d8gl/GLBackend.h"
#include "platform/text/Utf.h"
#include "platform/window/SingleInstance.h"

namespace {

// The arguments after the program's name, separated by spaces; null when out of memory.
char16_t* JoinArguments(int argc, char** argv) {
  size_t units = 1;
  for (int i = 1; i < argc; ++i) units += strlen(argv[i]) + 1;
  auto* line = static_cast<char16_t*>(MemoryCalloc(units, sizeof(char16_t), __FILE__, __LINE__));
  if (line == nullptr) return nullptr;
  size_t used = 0;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line[used++] = u' ';
    // A UTF-8 text never needs more UTF-16 units than it has bytes.
    if (!platform::Utf8ToUtf16(argv[i], line + used, units - used)) break;
    while (line[used] != 0) ++used;
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  platform::EnableSingleInstance(kMainWindowClass);
  char16_t* commandLine = JoinArguments(argc, argv);
  if (commandLine == nullptr) return -1;
  platform::d3d8gl::GLBackend backend;
  platform::d3d8::SetBackend(&backend);
  const int result = wWinMain(nullptr, nullptr, commandLine, 0);
  platform::d3d8::SetBackend(nullptr);
  MemoryFree(commandLine, __FILE__, __LINE__);
  return result;
}
