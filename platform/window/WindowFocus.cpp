/*
 * Records which window has the focus and passes focus and raise requests on to SDL. The requests
 * leave the record alone; it changes only through SetFocusWindow, so GetFocus may still give the
 * old window right after SetFocus.
 */
#include <SDL.h>

#include "platform/window/Window.h"
#include "platform/window/WindowObject.h"

namespace platform {
namespace {

WindowObject* g_focus = nullptr;

}  // namespace

namespace detail {

void SetFocusWindow(WindowObject* window) { g_focus = window; }
WindowObject* FocusWindow() { return g_focus; }

}  // namespace detail

HWND GetFocus() { return g_focus; }

HWND SetFocus(HWND handle) {
  HWND previous = g_focus;
  WindowObject* window = detail::LiveWindow(handle);
  if (window != nullptr && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) != 0) {
    SDL_SetWindowInputFocus(window->sdl);
  }
  return previous;
}

bool SetForegroundWindow(HWND handle) {
  // Checked first, because a remote handle is not in this process's window list.
  if (detail::IsRemoteWindow(handle)) {
    return detail::AskRemoteToRaise(handle);
  }
  WindowObject* window = detail::LiveWindow(handle);
  if (window == nullptr) {
    return false;
  }
  SDL_RaiseWindow(window->sdl);
  return true;
}

}  // namespace platform
