#pragma once
// The debugger's output channel. No debugger listens here, so this is a no-op; the log file
// and the standard error stream carry the same lines.

namespace platform {

void OutputDebugText(const char16_t* text);

}  // namespace platform
