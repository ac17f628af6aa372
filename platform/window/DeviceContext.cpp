/*
 * Hands out device contexts as plain addresses and uses them to reach gamma ramps through SDL. A
 * window's context lives inside its WindowObject and the screen's is a static object, so nothing
 * is allocated or freed. The gamma functions turn a context back into an SDL window first.
 */
#include "platform/window/DeviceContext.h"

#include <SDL.h>

#include "platform/window/WindowBackend.h"
#include "platform/window/WindowObject.h"

namespace platform {
namespace {

constexpr int kRampEntries = 256;

DeviceContextObject g_screen = {nullptr};

// SDL keeps gamma ramps per window: the screen's context reaches the display through the window
// that has the focus, else through the newest window.
SDL_Window* GammaWindow(HDC context) {
  if (context == &g_screen) {
    WindowObject* window = detail::FocusWindow() != nullptr ? detail::FocusWindow() : detail::FirstWindow();
    return window != nullptr ? window->sdl : nullptr;
  }
  return backend::SdlWindowOf(backend::WindowOfContext(context));
}

}  // namespace

HDC GetDC(HWND handle) {
  if (handle == nullptr) {
    return &g_screen;
  }
  WindowObject* window = detail::LiveWindow(handle);
  return window != nullptr ? &window->context : nullptr;
}

// Nothing is released: this only checks that GetDC still gives the same address for the window.
int ReleaseDC(HWND window, HDC context) { return context != nullptr && GetDC(window) == context ? 1 : 0; }

int GetDeviceGammaRamp(HDC context, uint16_t* ramp) {
  SDL_Window* window = ramp != nullptr ? GammaWindow(context) : nullptr;
  if (window == nullptr) {
    return 0;
  }
  // The three colour planes lie one after the other: red from entry 0, green from 256, blue from
  // 512. SDL answers 0 on success, hence the turned result.
  return SDL_GetWindowGammaRamp(window, ramp, ramp + kRampEntries, ramp + 2 * kRampEntries) == 0 ? 1 : 0;
}

int SetDeviceGammaRamp(HDC context, const uint16_t* ramp) {
  SDL_Window* window = ramp != nullptr ? GammaWindow(context) : nullptr;
  if (window == nullptr) {
    return 0;
  }
  return SDL_SetWindowGammaRamp(window, ramp, ramp + kRampEntries, ramp + 2 * kRampEntries) == 0 ? 1 : 0;
}

}  // namespace platform
