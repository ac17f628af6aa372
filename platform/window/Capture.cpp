#include "platform/window/Capture.h"

namespace platform {
namespace {

class RememberedCapture final : public CaptureHook {
 public:
  HWND SetCapture(HWND window) override {
    HWND previous = m_window;
    m_window = window;
    return previous;
  }
  bool ReleaseCapture() override {
    const bool held = m_window != nullptr;
    m_window = nullptr;
    return held;
  }
  HWND GetCapture() override { return m_window; }

 private:
  HWND m_window = nullptr;
};

RememberedCapture g_defaultHook;
CaptureHook* g_currentHook = &g_defaultHook;

}  // namespace

CaptureHook& CurrentCaptureHook() { return *g_currentHook; }
void InstallCaptureHook(CaptureHook* hook) { g_currentHook = hook ? hook : &g_defaultHook; }

}  // namespace platform
