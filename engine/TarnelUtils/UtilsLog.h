#pragma once
// One log line: formatted as UTF-16 (at most 4095 units), written unchanged to the debugger
// output, to standard error and appended to the log file, which is opened once per line. The file
// is UTF-8 with LF line ends, so no unit is lost.
#include <cstddef>
#include <cstdint>

#include "TarnelUtils/UtilsFormat.h"

constexpr size_t kLogLineUnits = 4096;

// Only the low byte of enable counts: 0 writes nothing and reads no argument. A null or empty
// path skips the file.
void LogPrintArgs(const char16_t* path, uint32_t enable, const char16_t* format, const FormatArg* args,
                  size_t argCount);

template <typename... Args>
void LogPrint(const char16_t* path, uint32_t enable, const char16_t* format, const Args&... args) {
  if ((enable & 0xFF) == 0) return;
  const FormatArg list[] = {FormatArg(args)..., FormatArg()};
  LogPrintArgs(path, enable, format, list, sizeof...(Args));
}
