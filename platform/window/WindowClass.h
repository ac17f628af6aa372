#pragma once
// Window classes: a name and the procedure that every window of the class hands its messages to.
#include <cstdint>

#include "platform/window/WindowTypes.h"

namespace platform {

// The class record. Class styles, icons, cursors and background brushes have no effect in this
// layer (every window shows the arrow cursor over a black background), so the record leaves
// them out.
struct WNDCLASSW {
  uint32_t style;
  WNDPROC procedure;
  HINSTANCE instance;
  const char16_t* className;  // at most kMaxClassName units
};

constexpr int kMaxClassName = 255;

// Returns the class's atom (non-zero), or 0 when the record, its procedure or its name is
// missing, the name is empty or too long, a class of that name exists already, or memory ran out.
uint16_t RegisterClassW(const WNDCLASSW* windowClass);

// False when no such class exists or a window of the class still exists. The instance is not
// compared.
bool UnregisterClassW(const char16_t* className, HINSTANCE instance);

// The default handling: WM_CLOSE destroys the window; every other message is answered 0.
LRESULT DefWindowProcW(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);

}  // namespace platform
