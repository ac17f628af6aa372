#pragma once
// The profile name that turns developer mode on; followed by '*' it also fabricates a finished
// story in the slot. It comes from the build's PELAGO_DEVELOPER_NAME; empty turns both off.
#include <cstddef>

constexpr size_t kDeveloperNameUnits = 33;

extern char16_t g_DeveloperName[kDeveloperNameUnits];
