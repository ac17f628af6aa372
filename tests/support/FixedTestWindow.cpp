/*
 * Opens a real window in steps that depend on each other: a display, the video backend, the window
 * class, then the window itself. A step that fails ends the constructor early with m_window still
 * null, which the destructor allows for.
 */
#include "support/FixedTestWindow.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowClass.h"
#include "platform/window/WindowStyles.h"
#include "support/XvfbDisplay.h"

namespace test {
namespace {

constexpr uint32_t kFixedStyle = 0x06CA0000;

platform::LRESULT Procedure(platform::HWND window, uint32_t message, platform::WPARAM wParam,
                            platform::LPARAM lParam) {
  return platform::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

// Only the pointer to className is kept, and the destructor uses it again, so the string must
// outlive the object, as a literal does.
FixedTestWindow::FixedTestWindow(const char16_t* className, const char16_t* title, uint16_t width, uint16_t height)
    : m_className(className) {
  std::string problem;
  if (!EnsureDisplay(&problem)) {
    ADD_FAILURE() << "no display: " << problem;
    return;
  }
  // Held to the end of the program: closing the display unloads Mesa's driver, and what it kept
  // would then show as leaks of code no longer there.
  static const bool held = platform::backend::AcquireVideo();
  if (!held) return;
  platform::WNDCLASSW windowClass{0, &Procedure, nullptr, className};
  platform::RegisterClassW(&windowClass);
  // Starts as the wanted client area; AdjustWindowRect grows it by the frame of the style, so
  // creation gets the larger outer size and the client area comes out at width x height.
  platform::RECT rect{40, 40, 40 + width, 40 + height};
  platform::AdjustWindowRect(&rect, kFixedStyle, false);
  m_window = platform::CreateWindowExW(platform::WS_EX_LEFT, className, title, kFixedStyle, rect.left, rect.top,
                                       rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, nullptr,
                                       nullptr);
  if (m_window == nullptr) {
    ADD_FAILURE() << "no window";
    return;
  }
  platform::ShowWindow(m_window, platform::SW_SHOW);
}

FixedTestWindow::~FixedTestWindow() {
  // The window goes before its class, because a class still in use by a window cannot be
  // unregistered. The loop between them empties the queue, so a later test does not receive these
  // messages.
  if (m_window != nullptr) platform::DestroyWindow(m_window);
  platform::WindowMessage message;
  while (platform::PeekMessageW(&message)) {
  }
  platform::UnregisterClassW(m_className, nullptr);
}

}  // namespace test
