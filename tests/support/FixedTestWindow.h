#pragma once
// A shown window of a fixed client size on the test display (Xvfb started when there is none),
// for tests that load a renderer into a real window. The window and its class live as long as the
// object; messages still queued are dropped with it.
#include <cstdint>

#include "platform/window/WindowTypes.h"

namespace test {

class FixedTestWindow {
 public:
  // Records a test failure and leaves Handle() null when there is no display or no window.
  FixedTestWindow(const char16_t* className, const char16_t* title, uint16_t width, uint16_t height);
  ~FixedTestWindow();
  FixedTestWindow(const FixedTestWindow&) = delete;
  FixedTestWindow& operator=(const FixedTestWindow&) = delete;

  platform::HWND Handle() const { return m_window; }

 private:
  const char16_t* m_className;
  platform::HWND m_window = nullptr;
};

}  // namespace test
