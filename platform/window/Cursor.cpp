/*
 * Keeps one display count and one clip rectangle for the whole program and carries them over to
 * SDL. ShowCursor and ClipCursor change that state first and then apply it; the two functions in
 * detail only read it, so they can be repeated for a window or after video starts.
 */
#include "platform/window/Cursor.h"

#include <SDL.h>

#include <algorithm>
#include <climits>

#include "platform/window/WindowObject.h"

namespace platform {
namespace {

int g_displayCount = 0;
bool g_clipped = false;
RECT g_clip = {};

}  // namespace

namespace detail {

void ApplyCursorVisibility() {
  // Without SDL's video only the count changes; the next call made while video runs applies it.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    SDL_ShowCursor(g_displayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
  }
}

void ApplyCursorClip(WindowObject* window) {
  if (!g_clipped) {
    SDL_SetWindowMouseRect(window->sdl, nullptr);
    return;
  }
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  SDL_GetWindowPosition(window->sdl, &x, &y);
  SDL_GetWindowSize(window->sdl, &width, &height);
  // The part of the rectangle over the client area, in client coordinates.
  const int64_t left = std::max<int64_t>(g_clip.left, x);
  const int64_t top = std::max<int64_t>(g_clip.top, y);
  // Summed in 64 bits, so it cannot overflow. A clip from 100 to 500 over a window at x 300, 400
  // wide, leaves 300 to 500, which is x 0 and width 200 in the client area.
  const int64_t right = std::min<int64_t>(g_clip.right, int64_t{x} + width);
  const int64_t bottom = std::min<int64_t>(g_clip.bottom, int64_t{y} + height);
  if (right <= left || bottom <= top) {
    SDL_SetWindowMouseRect(window->sdl, nullptr);
    return;
  }
  const SDL_Rect area{static_cast<int>(left - x), static_cast<int>(top - y), static_cast<int>(right - left),
                      static_cast<int>(bottom - top)};
  SDL_SetWindowMouseRect(window->sdl, &area);
}

}  // namespace detail

int ShowCursor(bool show) {
  // At either limit the count stays put instead of overflowing.
  if (show && g_displayCount < INT_MAX) {
    ++g_displayCount;
  } else if (!show && g_displayCount > INT_MIN) {
    --g_displayCount;
  }
  detail::ApplyCursorVisibility();
  return g_displayCount;
}

bool ClipCursor(const RECT* rect) {
  // Refused before anything is stored, so an earlier clip stays in force.
  if (rect != nullptr && (rect->right <= rect->left || rect->bottom <= rect->top)) {
    return false;
  }
  g_clipped = rect != nullptr;
  if (rect != nullptr) {
    g_clip = *rect;
  }
  for (WindowObject* window = detail::FirstWindow(); window != nullptr; window = window->next) {
    detail::ApplyCursorClip(window);
  }
  return true;
}

}  // namespace platform
