#pragma once
// Window tests' fixture: a registered window class whose procedure records what it gets, windows
// made through it on the test display, a pump that takes (translates and dispatches) everything
// waiting, and SDL events pushed as if the display had sent them.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/window/WindowStyles.h"
#include "platform/window/WindowTypes.h"

namespace test {

class WindowHarness {
 public:
  static constexpr const char16_t* kClassName = u"TarnelTestWindow";

  // Makes sure of a display (a test failure when there is none) and registers the class.
  WindowHarness();
  // Destroys the windows still alive and unregisters the class.
  ~WindowHarness();
  WindowHarness(const WindowHarness&) = delete;
  WindowHarness& operator=(const WindowHarness&) = delete;

  // A window whose client area is width x height at (x, y), shown, given the focus, and with
  // the display's own events about that taken and dropped. Null when it cannot be made.
  platform::HWND Create(uint32_t style, int32_t width, int32_t height, int32_t x = 100, int32_t y = 80);

  // Takes every waiting message; each is translated and dispatched, and returned in order.
  std::vector<platform::WindowMessage> Pump();
  // The same, keeping only messages with these numbers.
  std::vector<platform::WindowMessage> Pump(std::initializer_list<uint32_t> keep);

  // Messages the procedure received, in order.
  std::vector<platform::WindowMessage> received;
  // Called by the procedure for each message before it answers through DefWindowProcW.
  std::function<void(const platform::WindowMessage&)> onMessage;

 private:
  static platform::LRESULT Procedure(platform::HWND window, uint32_t message, platform::WPARAM wParam,
                                     platform::LPARAM lParam);
  std::vector<platform::HWND> windows_;
};

uint32_t SdlIdOf(platform::HWND window);

void PushKey(platform::HWND window, SDL_Scancode scancode, SDL_Keycode keycode, bool down, uint16_t mod = KMOD_NUM,
             bool repeat = false);
void PushText(platform::HWND window, const char* utf8);
void PushWindowEvent(platform::HWND window, SDL_WindowEventID event, int32_t data1 = 0, int32_t data2 = 0);
void PushMotion(platform::HWND window, int32_t x, int32_t y);
void PushButton(platform::HWND window, uint8_t button, bool down, int32_t x, int32_t y);
void PushWheel(platform::HWND window, int32_t y, bool flipped, int32_t mouseX, int32_t mouseY);

}  // namespace test
