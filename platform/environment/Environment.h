#pragma once
// The one environment variable the game reads, APPDATA, answered the way the Windows call does.
// Here the variable stands for the per-user data folder: $APPDATA, else $XDG_DATA_HOME, else
// $HOME/.local/share. A variable that is unset, empty, relative or too long for a path is
// skipped. Every other name answers "not set".
#include <cstdint>

namespace platform {

// Copies the value and its zero unit into buffer (size units) and answers its length without the
// zero unit; when it does not fit, answers the size it needs, zero unit included, and leaves the
// buffer alone. 0 when the variable has no usable value.
uint32_t GetEnvironmentVariableW(const char16_t* name, char16_t* buffer, uint32_t size);

}  // namespace platform
