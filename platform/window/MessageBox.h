#pragma once
// Message boxes with one OK button. When the CI environment variable is set, or there is no
// display, the box is not shown: its caption and text go to the standard error stream instead
// and the call returns at once, so unattended runs never wait.
#include <cstdint>

#include "platform/window/WindowTypes.h"

namespace platform {

constexpr uint32_t MB_OK = 0x00000000;
constexpr uint32_t MB_ICONERROR = 0x00000010;
constexpr uint32_t MB_ICONWARNING = 0x00000030;
constexpr uint32_t MB_ICONINFORMATION = 0x00000040;
constexpr uint32_t MB_SETFOREGROUND = 0x00010000;
constexpr uint32_t MB_TOPMOST = 0x00040000;

constexpr int IDOK = 1;

// Shows the box (over owner when it is a window) and waits until it is closed; returns IDOK.
// Null texts count as empty; each is converted to UTF-8 and cut at 4095 bytes.
int MessageBoxW(HWND owner, const char16_t* text, const char16_t* caption, uint32_t type);

}  // namespace platform
