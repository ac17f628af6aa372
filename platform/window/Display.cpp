/*
 * Emulates a display mode switch by making WS_POPUP windows fullscreen in a chosen SDL mode. The
 * chosen mode and a flag saying that it counts are shared by the whole file:
 * ChangeDisplaySettingsW sets them, GetSystemMetrics reports from them, and ApplyTo brings a
 * window in line with them. They must therefore be set before any window is updated.
 */
#include "platform/window/Display.h"

#include <SDL.h>

#include "platform/window/WindowBackend.h"
#include "platform/window/WindowObject.h"
#include "platform/window/WindowStyles.h"

namespace platform {
namespace {

constexpr int kPrimaryDisplay = 0;

bool g_modeChanged = false;
SDL_DisplayMode g_mode = {};

// Windows asks for 32 bits where X servers count the 24 colour bits of the same pixels.
bool DepthMatches(uint32_t offered, uint32_t wanted) { return offered == wanted || (wanted == 32 && offered == 24); }

// The display's mode that the record asks for; false when it offers none such.
bool FindMode(const DEVMODEW& wanted, SDL_DisplayMode* found) {
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(kPrimaryDisplay, &desktop) != 0) {
    return false;
  }
  const int64_t width = (wanted.dmFields & DM_PELSWIDTH) != 0 ? int64_t{wanted.dmPelsWidth} : desktop.w;
  const int64_t height = (wanted.dmFields & DM_PELSHEIGHT) != 0 ? int64_t{wanted.dmPelsHeight} : desktop.h;
  // SDL counts colour bits here, so a desktop with 8 bits each of red, green and blue gives 24
  // even if its pixels take 32.
  const uint32_t depth =
      (wanted.dmFields & DM_BITSPERPEL) != 0 ? wanted.dmBitsPerPel : SDL_BITSPERPIXEL(desktop.format);
  const int count = SDL_GetNumDisplayModes(kPrimaryDisplay);
  // The first match wins. SDL lists modes of one size and format from the highest refresh rate
  // down.
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(kPrimaryDisplay, i, &mode) == 0 && mode.w == width && mode.h == height &&
        DepthMatches(SDL_BITSPERPIXEL(mode.format), depth)) {
      *found = mode;
      return true;
    }
  }
  return false;
}

bool ApplyTo(WindowObject* window) {
  // Windows without WS_POPUP are left alone and count as a success.
  if ((window->style & WS_POPUP) == 0) {
    return true;
  }
  if (!g_modeChanged) {
    return SDL_SetWindowFullscreen(window->sdl, 0) == 0;
  }
  // The mode is set first because SDL reads it when the window enters fullscreen.
  return SDL_SetWindowDisplayMode(window->sdl, &g_mode) == 0 &&
         SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN) == 0;
}

bool ApplyToAll() {
  bool applied = true;
  for (WindowObject* window = detail::FirstWindow(); window != nullptr; window = window->next) {
    // ApplyTo stands before the && so that one failure does not keep the remaining windows from
    // being updated.
    applied = ApplyTo(window) && applied;
  }
  return applied;
}

}  // namespace

namespace detail {

void ApplyDisplayMode(WindowObject* window) {
  if (g_modeChanged) {
    ApplyTo(window);
  }
}

}  // namespace detail

int32_t GetSystemMetrics(int32_t index) {
  if (index != SM_CXSCREEN && index != SM_CYSCREEN) {
    return 0;
  }
  SDL_DisplayMode mode = g_mode;
  if (!g_modeChanged) {
    // Video is held only for the query and given back on both outcomes.
    if (!backend::AcquireVideo()) {
      return 0;
    }
    const bool known = SDL_GetDesktopDisplayMode(kPrimaryDisplay, &mode) == 0;
    backend::ReleaseVideo();
    if (!known) {
      return 0;
    }
  }
  return index == SM_CXSCREEN ? mode.w : mode.h;
}

int32_t ChangeDisplaySettingsW(const DEVMODEW* mode, uint32_t flags) {
  if ((flags & ~(CDS_TEST | CDS_FULLSCREEN)) != 0) {
    return DISP_CHANGE_BADFLAGS;
  }
  if (mode == nullptr) {
    if ((flags & CDS_TEST) == 0 && g_modeChanged) {
      // Cleared before the windows are updated, since ApplyTo chooses between plain and fullscreen
      // by this flag.
      g_modeChanged = false;
      ApplyToAll();
    }
    return DISP_CHANGE_SUCCESSFUL;
  }
  if ((mode->dmFields & ~(DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT)) != 0) {
    return DISP_CHANGE_BADPARAM;
  }
  if (!backend::AcquireVideo()) {
    return DISP_CHANGE_FAILED;
  }
  SDL_DisplayMode found;
  int32_t result = DISP_CHANGE_SUCCESSFUL;
  if (!FindMode(*mode, &found)) {
    result = DISP_CHANGE_BADMODE;
  } else if ((flags & CDS_TEST) == 0) {
    g_mode = found;
    g_modeChanged = true;
    // If any window refuses, all of them go back to the desktop's mode, even if another mode was
    // set before this call.
    if (!ApplyToAll()) {
      g_modeChanged = false;
      ApplyToAll();
      result = DISP_CHANGE_FAILED;
    }
  }
  backend::ReleaseVideo();
  return result;
}

}  // namespace platform
