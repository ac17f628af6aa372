/*
 * Converts between outer window rectangles, which callers use, and client areas, which SDL
 * positions and sizes, and carries out the show, hide and minimise commands. FrameOf supplies the
 * margins for both directions, so a rectangle read with GetWindowRect and passed back to
 * SetWindowPos leaves the client area where it was, within the 32-bit range. Sums are made in 64
 * bits and clamped, so extreme coordinates saturate instead of overflowing.
 */
#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "platform/window/Window.h"
#include "platform/window/WindowObject.h"

namespace platform {
namespace {

// This layer's own frame measures (a real window manager draws its own decoration outside).
constexpr uint32_t kBorderStyle = 0x00800000;  // the thin-border half of WS_CAPTION
constexpr int32_t kThinBorder = 1;
constexpr int32_t kSizingBorder = 4;
constexpr int32_t kTitleBar = 24;

}  // namespace

namespace detail {

int32_t ClampToInt32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The sizing border replaces the thin one rather than adding to it, and the title bar counts only
// when both WS_CAPTION bits are set. WS_CAPTION alone gives 1, 25, 1, 1 (left, top, right,
// bottom); with WS_THICKFRAME it gives 4, 28, 4, 4.
Frame FrameOf(uint32_t style) {
  int32_t border = 0;
  if ((style & WS_THICKFRAME) != 0) {
    border = kSizingBorder;
  } else if ((style & kBorderStyle) != 0) {
    border = kThinBorder;
  }
  const int32_t titleBar = (style & WS_CAPTION) == WS_CAPTION ? kTitleBar : 0;
  return Frame{border, border + titleBar, border, border};
}

// Asks SDL for the current client position and size rather than using placed, then adds the frame
// on each side.
RECT OuterRect(const WindowObject& window) {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  SDL_GetWindowPosition(window.sdl, &x, &y);
  SDL_GetWindowSize(window.sdl, &width, &height);
  const Frame frame = FrameOf(window.style);
  return RECT{ClampToInt32(int64_t{x} - frame.left), ClampToInt32(int64_t{y} - frame.top),
              ClampToInt32(int64_t{x} + width + frame.right), ClampToInt32(int64_t{y} + height + frame.bottom)};
}

// An empty or inverted rectangle becomes 1 pixel wide or high, since SDL refuses sizes below 1.
void PlaceClient(WindowObject* window, const RECT& client) {
  const auto width = static_cast<int32_t>(std::clamp<int64_t>(int64_t{client.right} - client.left, 1, INT32_MAX));
  const auto height = static_cast<int32_t>(std::clamp<int64_t>(int64_t{client.bottom} - client.top, 1, INT32_MAX));
  SDL_SetWindowPosition(window->sdl, client.left, client.top);
  SDL_SetWindowSize(window->sdl, width, height);
  // Recorded from the clamped size, so it holds what SDL was asked for, not the rectangle passed
  // in.
  window->placed = RECT{client.left, client.top, ClampToInt32(int64_t{client.left} + width),
                        ClampToInt32(int64_t{client.top} + height)};
  // A move reported before this placement no longer describes where the window is meant to be.
  window->movePending = false;
}

}  // namespace detail

// Grows the rectangle in place: (0, 0, 640, 480) with WS_CAPTION alone becomes (-1, -25, 641,
// 481).
bool AdjustWindowRect(RECT* rect, uint32_t style, bool) {
  if (rect == nullptr) {
    return false;
  }
  const detail::Frame frame = detail::FrameOf(style);
  *rect = RECT{detail::ClampToInt32(int64_t{rect->left} - frame.left),
               detail::ClampToInt32(int64_t{rect->top} - frame.top),
               detail::ClampToInt32(int64_t{rect->right} + frame.right),
               detail::ClampToInt32(int64_t{rect->bottom} + frame.bottom)};
  return true;
}

bool GetWindowRect(HWND handle, RECT* rect) {
  WindowObject* window = detail::LiveWindow(handle);
  if (window == nullptr || rect == nullptr) {
    return false;
  }
  *rect = detail::OuterRect(*window);
  return true;
}

bool GetClientRect(HWND handle, RECT* rect) {
  WindowObject* window = detail::LiveWindow(handle);
  if (window == nullptr || rect == nullptr) {
    return false;
  }
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window->sdl, &width, &height);
  *rect = RECT{0, 0, width, height};
  return true;
}

bool SetWindowPos(HWND handle, HWND insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t flags) {
  WindowObject* window = detail::LiveWindow(handle);
  if (window == nullptr) {
    return false;
  }
  // Skipped when both flags are set, so a call that only changes stacking or visibility doesn't
  // touch the placement.
  if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
    // Supplies whichever half the flags say to keep. Take a 640 x 480 client area with WS_CAPTION
    // alone, whose outer size is 642 x 506: moving it to (10, 10) with SWP_NOSIZE yields the
    // client rectangle (11, 35, 651, 515), still 640 x 480.
    const RECT outer = detail::OuterRect(*window);
    const int64_t left = (flags & SWP_NOMOVE) != 0 ? outer.left : x;
    const int64_t top = (flags & SWP_NOMOVE) != 0 ? outer.top : y;
    const int64_t width = (flags & SWP_NOSIZE) != 0 ? int64_t{outer.right} - outer.left : cx;
    const int64_t height = (flags & SWP_NOSIZE) != 0 ? int64_t{outer.bottom} - outer.top : cy;
    const detail::Frame frame = detail::FrameOf(window->style);
    detail::PlaceClient(window, RECT{detail::ClampToInt32(left + frame.left), detail::ClampToInt32(top + frame.top),
                                     detail::ClampToInt32(left + width - frame.right),
                                     detail::ClampToInt32(top + height - frame.bottom)});
  }
  // Other insertAfter values leave the stacking order unchanged.
  if ((flags & SWP_NOZORDER) == 0 && (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)) {
    SDL_SetWindowAlwaysOnTop(window->sdl, insertAfter == HWND_TOPMOST ? SDL_TRUE : SDL_FALSE);
  }
  // Showing wins when both flags are given.
  if ((flags & SWP_SHOWWINDOW) != 0) {
    SDL_ShowWindow(window->sdl);
  } else if ((flags & SWP_HIDEWINDOW) != 0) {
    SDL_HideWindow(window->sdl);
  }
  return true;
}

bool ShowWindow(HWND handle, int32_t command) {
  if (detail::IsRemoteWindow(handle)) {
    // Whether the other process's window was visible is not known here.
    if (command == SW_SHOW) {
      detail::AskRemoteToRaise(handle);
    }
    return false;
  }
  WindowObject* window = detail::LiveWindow(handle);
  if (window == nullptr) {
    return false;
  }
  // Read before the command runs, because showing or hiding changes this flag.
  const bool wasVisible = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) != 0;
  switch (command) {
    case SW_SHOW:
      SDL_ShowWindow(window->sdl);
      break;
    case SW_HIDE:
      SDL_HideWindow(window->sdl);
      break;
    case SW_MINIMIZE:
      // Known at once, as on Windows; the display may report it later or (without a window
      // manager) never.
      window->minimised = true;
      SDL_MinimizeWindow(window->sdl);
      break;
    // Clears both states at once rather than waiting for the display to report them, and shows the
    // window first so that a hidden one reappears too.
    case SW_RESTORE:
      window->minimised = false;
      window->maximised = false;
      SDL_ShowWindow(window->sdl);
      SDL_RestoreWindow(window->sdl);
      break;
    default:
      break;
  }
  return wasVisible;
}

bool UpdateWindow(HWND window) { return detail::LiveWindow(window) != nullptr; }

// Answers from the layer's own flag, so it is true right after SW_MINIMIZE, whatever SDL reports
// by then.
bool IsIconic(HWND handle) {
  WindowObject* window = detail::LiveWindow(handle);
  return window != nullptr && window->minimised;
}

}  // namespace platform
