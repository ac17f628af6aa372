/*
 * Accepts a line of debugger text and drops it unread.
 */
#include "platform/debug/DebugOutput.h"

namespace platform {

void OutputDebugText(const char16_t*) {}

}  // namespace platform
