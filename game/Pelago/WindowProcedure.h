#pragma once
// The main window's procedure, the world's host-event callback and the frame step that the
// message loop and the frame timer share.
#include <cstdint>

#include "TarnelUtils/UtilsResult.h"
#include "platform/window/WindowTypes.h"

class CManagedWorld;

// The class name of the main window, also the title the world's title text starts from.
inline constexpr char16_t kMainWindowClass[] = u"Pelago";

// Records in the world whether the window is minimised and has the focus, then runs one frame.
TResult RunWorldFrame(CManagedWorld* world, platform::HWND window);

// WM_TIMER runs a frame (a failed frame posts the quit message); every message then goes to the
// world of the window.
platform::LRESULT WndProc(platform::HWND window, uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam);

// Event 21 (the language changed) sets the window's title afresh; every event answers 0.
TResult OnWorldEvent(int32_t event, uintptr_t window);
