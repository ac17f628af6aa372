#pragma once
// Top-level windows: creation, title, showing, focus, placement and destruction. Every window is
// an SDL window that can take an OpenGL context (platform/gl). Sizes and positions are pixels;
// a window rectangle is the outer rectangle in screen coordinates, the client area plus the frame
// that AdjustWindowRect adds for the window's style.
#include <cstdint>

#include "platform/window/WindowStyles.h"
#include "platform/window/WindowTypes.h"

namespace platform {

// Creates a top-level window of a registered class with the window rectangle (x, y, width,
// height). The parent must be null (the desktop) and the menu null; the extended style, the
// instance and the last parameter are not used. Shown at once when the style has WS_VISIBLE.
// Null when the class does not exist, the parent or menu is not null, or SDL cannot make the
// window (no display).
HWND CreateWindowExW(uint32_t exStyle, const char16_t* className, const char16_t* title, uint32_t style,
                     int32_t x, int32_t y, int32_t width, int32_t height, HWND parent, HMENU menu,
                     HINSTANCE instance, void* param);

// Sends WM_DESTROY to the procedure, then frees the window: its properties, timers, messages
// still queued for it and the mouse capture if it held it. False for a handle that is no window.
bool DestroyWindow(HWND window);

bool IsWindow(HWND window);

// This process's first window of that class; else, for a class opted in to a single instance
// (SingleInstance.h), the handle that stands for another process's window while that process
// holds the class's lock; else null. Only SetForegroundWindow and ShowWindow(SW_SHOW) act on
// such a handle (they ask the other process to show and raise its window); IsWindow is false.
HWND FindWindowW(const char16_t* className);

// The title is converted to UTF-8 and cut at 1023 bytes. False for no window or no title.
bool SetWindowTextW(HWND window, const char16_t* title);

// SW_SHOW, SW_HIDE, SW_MINIMIZE, SW_RESTORE; returns whether the window was visible before
// (false for another process's window). Any other command does nothing.
bool ShowWindow(HWND window, int32_t command);
// There is no painting outside OpenGL: true for a window, false otherwise.
bool UpdateWindow(HWND window);
bool IsIconic(HWND window);
// The window that has the keyboard focus, as the focus messages delivered so far tell.
HWND GetFocus();
// Asks for the keyboard focus (shown windows only); the focus messages follow through the
// message pump. Returns the window that had the focus, or null.
HWND SetFocus(HWND window);
// Raises the window and asks for the focus.
bool SetForegroundWindow(HWND window);

// Moves and sizes by the window rectangle (x, y, cx, cy) unless SWP_NOMOVE or SWP_NOSIZE;
// insertAfter HWND_TOPMOST or HWND_NOTOPMOST (unless SWP_NOZORDER) turns "always on top" on or
// off; SWP_SHOWWINDOW and SWP_HIDEWINDOW show or hide it.
bool SetWindowPos(HWND window, HWND insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t flags);
bool GetWindowRect(HWND window, RECT* rect);
// (0, 0, client width, client height).
bool GetClientRect(HWND window, RECT* rect);

// Enlarges a client rectangle to the window rectangle of the style: a WS_POPUP style adds
// nothing, WS_CAPTION a border and a title bar, WS_THICKFRAME a wider sizing border. There are
// no menu bars in this layer, so the menu flag adds nothing.
bool AdjustWindowRect(RECT* rect, uint32_t style, bool menu);

}  // namespace platform
