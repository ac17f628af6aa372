#pragma once
// The message queue. PeekMessageW takes the next message without waiting, in this order:
// messages posted to the queue (PostMessageW, and the characters TranslateMessage makes), the
// messages made from the display's events (keys, characters, mouse, size, activation, focus,
// close), the quit message once PostQuitMessage was called, and due timers (Timers.h).
//
// Key messages carry the virtual-key code (VirtualKeys.h) and the lParam bits of WindowMessages.h
// with a repeat count of 1. Keys pressed while Alt is held without Ctrl, Alt itself and F10 come
// as WM_SYSKEYDOWN/WM_SYSKEYUP. Typed text comes as WM_CHAR, one message per UTF-16 unit with a
// second parameter of 1 (typed while Alt is held without Ctrl: WM_SYSCHAR). Mouse messages carry
// the MK_* flags and the client position; WM_MOUSEWHEEL carries the signed delta (WHEEL_DELTA a
// notch, positive away from the user) and the screen position. A resize by the user comes first
// as WM_SIZING with the dragged edge; the rectangle the procedure leaves there is applied when
// DispatchMessageW returns.
#include <cstdint>

#include "platform/window/WindowTypes.h"

namespace platform {

// Removes the next message into *message; false (message untouched) when there is none.
bool PeekMessageW(WindowMessage* message);

// For a key-down of Backspace, Tab, Enter or Escape without Ctrl, queues the character that
// the key types (8, 9, 13, 27) as WM_CHAR, or WM_SYSCHAR after WM_SYSKEYDOWN, to be taken
// next. Other text arrives as WM_CHAR by itself. True when a character was queued.
bool TranslateMessage(const WindowMessage* message);

// Hands the message to its window's procedure and returns the answer; 0 for messages without a
// live window.
LRESULT DispatchMessageW(const WindowMessage* message);

// Queues a message for a window (or for the queue itself, with a null window). False when the
// window does not exist or the queue is full.
bool PostMessageW(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);

// The queue answers WM_QUIT (first parameter: exit code) once nothing else is waiting.
void PostQuitMessage(int32_t exitCode);

}  // namespace platform
