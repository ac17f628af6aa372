/*
 * Keeps the one hook that answers for windows; the built-in default means CurrentWindowState has
 * an object to return before any is installed.
 */
#include "platform/d3d8/WindowState.h"

namespace platform::d3d8 {
namespace {

class AlwaysActiveWindow final : public WindowState {
 public:
  bool IsActive(WindowHandle) override { return true; }
  bool IsMinimised(WindowHandle) override { return false; }
};

AlwaysActiveWindow g_alwaysActive;
WindowState* g_windowState = &g_alwaysActive;

}  // namespace

// Only the pointer is kept, so a hook must outlive its use here.
void SetWindowState(WindowState* hook) { g_windowState = hook != nullptr ? hook : &g_alwaysActive; }

WindowState& CurrentWindowState() { return *g_windowState; }

}  // namespace platform::d3d8
