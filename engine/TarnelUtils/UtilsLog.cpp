/*
 * Builds one log line on the stack and sends it to the debugger output, then to standard error
 * and, when a path is given, to the end of that file.
 */
#include "TarnelUtils/UtilsLog.h"

#include <cstdio>
#include <cstring>

#include "platform/debug/DebugOutput.h"
#include "platform/file/FileOpen.h"
#include "platform/text/Utf.h"

void LogPrintArgs(const char16_t* path, uint32_t enable, const char16_t* format, const FormatArg* args,
                  size_t argCount) {
  if ((enable & 0xFF) == 0) return;
  char16_t line[kLogLineUnits];
  // The result is not needed: a line that was cut is still terminated and is written as far as it
  // fits.
  StringFormatArgs(line, kLogLineUnits, format, args, argCount);

  platform::OutputDebugText(line);

  // Three bytes per unit cover every unit; a surrogate pair takes four bytes for two units.
  char utf8[kLogLineUnits * 3 + 1];
  platform::Utf16ToUtf8(line, utf8, sizeof utf8);
  const size_t length = strlen(utf8);
  fwrite(utf8, 1, length, stderr);

  if (path == nullptr || path[0] == 0) return;
  FILE* file = platform::OpenFile(path, "ab");
  if (file == nullptr) return;
  fwrite(utf8, 1, length, file);
  fflush(file);
  fclose(file);
}
