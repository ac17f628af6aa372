#include "platform/window/Capture.h"

#include <SDL.h>

#include "platform/window/WindowObject.h"

namespace platform {
namespace {

class SdlCapture final : public CaptureHook {
 public:
  HWND SetCapture(HWND window) override {
    HWND previous = m_window;
    m_window = window;
    // SDL captures for the window that has the keyboard focus; without the focus Windows would
    // not deliver the button press that leads here either.
    if (detail::LiveWindow(window) != nullptr) {
      SDL_CaptureMouse(SDL_TRUE);
    }
    return previous;
  }
  bool ReleaseCapture() override {
    const bool held = m_window != nullptr;
    if (detail::LiveWindow(m_window) != nullptr) {
      SDL_CaptureMouse(SDL_FALSE);
    }
    m_window = nullptr;
    return held;
  }
  HWND GetCapture() override { return m_window; }

 private:
  HWND m_window = nullptr;
};

SdlCapture g_defaultHook;
CaptureHook* g_currentHook = &g_defaultHook;

}  // namespace

CaptureHook& CurrentCaptureHook() { return *g_currentHook; }
void InstallCaptureHook(CaptureHook* hook) { g_currentHook = hook ? hook : &g_defaultHook; }

}  // namespace platform
