/*
 * Runs real windows on a display for the tests and feeds them made-up SDL events. The constructor
 * secures the display, registers the window class and sets g_harness, through which the static
 * Procedure finds its harness, so one harness at a time may be alive. Create makes a window and
 * drains the events of its appearance, and the Push functions then queue events for it. Pump takes
 * the resulting messages and dispatches them to Procedure, which records each in received, runs
 * onMessage and ends in DefWindowProcW. The destructor destroys the windows before it unregisters
 * their class.
 */
#include "WindowHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowClass.h"
#include "support/XvfbDisplay.h"

namespace test {
namespace {

// The harness now alive, or null. Procedure is a static function with no harness argument, so this
// is its only way to reach one.
WindowHarness* g_harness = nullptr;

// SDL copies the event into its queue, so callers may pass a local. Anything but 1 fails the test,
// including 0 for an event a filter dropped; the assertion leaves only this function and the test
// runs on.
void Push(SDL_Event& event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

}  // namespace

WindowHarness::WindowHarness() {
  std::string problem;
  if (!EnsureDisplay(&problem)) {
    ADD_FAILURE() << "no display: " << problem;
  }
  // Held to the end of the program: closing the display unloads its libraries (Mesa's driver
  // among them), and what they kept would then show as leaks of code no longer there.
  static const bool held = platform::backend::AcquireVideo();
  // The result is kept from the first harness of the program, so a failed first attempt fails
  // every later test as well.
  EXPECT_TRUE(held);
  platform::WNDCLASSW windowClass{0, &WindowHarness::Procedure, nullptr, kClassName};
  // Every harness registers the same class name, which is why the destructor must unregister it
  // before the next test begins.
  EXPECT_NE(platform::RegisterClassW(&windowClass), 0);
  g_harness = this;
}

WindowHarness::~WindowHarness() {
  // Destroying windows calls Procedure again, and the callback may refer to locals of a test body
  // that has already ended.
  onMessage = nullptr;
  for (platform::HWND window : windows_) {
    platform::DestroyWindow(window);
  }
  // Whatever is still queued belongs to no window of this test.
  platform::WindowMessage message;
  // Messages are taken without being dispatched, so that leftovers do not reach the next test.
  while (platform::PeekMessageW(&message)) {
  }
  EXPECT_TRUE(platform::UnregisterClassW(kClassName, nullptr));
  // Cleared last, since Procedure still records messages while the windows above are being
  // destroyed.
  g_harness = nullptr;
}

platform::HWND WindowHarness::Create(uint32_t style, int32_t width, int32_t height, int32_t x, int32_t y) {
  platform::RECT rect{x, y, x + width, y + height};
  // Grows the client rectangle by the frame, so that the client area, not the outer corner, ends
  // up at (x, y) with the size asked for.
  platform::AdjustWindowRect(&rect, style, false);
  platform::HWND window = platform::CreateWindowExW(platform::WS_EX_LEFT, kClassName, u"Test", style, rect.left,
                                                    rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                                    nullptr, nullptr, nullptr, nullptr);
  if (window == nullptr) {
    return nullptr;
  }
  // Listed before the first Pump, so the destructor destroys the window whatever happens during
  // the wait.
  windows_.push_back(window);
  platform::ShowWindow(window, platform::SW_SHOW);
  platform::SetFocus(window);
  // The display's answer (shown, exposed, focus) comes in its own time; wait for it, bounded.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (platform::GetFocus() != window && std::chrono::steady_clock::now() < deadline) {
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The focus can arrive before other events about the new window. A further 50 ms lets those come
  // in, and clearing received then lets the test start from an empty record.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Pump();
  received.clear();
  return window;
}

std::vector<platform::WindowMessage> WindowHarness::Pump() {
  std::vector<platform::WindowMessage> taken;
  platform::WindowMessage message;
  // Runs until the queue is empty, so messages queued by translating or dispatching are taken in
  // the same call. Translating a key is what queues its character message, which is why that
  // follows its key in the result.
  while (platform::PeekMessageW(&message)) {
    taken.push_back(message);
    platform::TranslateMessage(&message);
    platform::DispatchMessageW(&message);
  }
  // A dispatched message may have destroyed a window, as WM_CLOSE does by default; dead handles
  // are dropped from the list.
  windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                [](platform::HWND window) { return !platform::IsWindow(window); }),
                 windows_.end());
  return taken;
}

std::vector<platform::WindowMessage> WindowHarness::Pump(std::initializer_list<uint32_t> keep) {
  std::vector<platform::WindowMessage> kept;
  // The filter affects only what is returned: messages of other kinds have been translated,
  // dispatched and recorded in received too.
  for (const platform::WindowMessage& message : Pump()) {
    if (std::find(keep.begin(), keep.end(), message.message) != keep.end()) {
      kept.push_back(message);
    }
  }
  return kept;
}

platform::LRESULT WindowHarness::Procedure(platform::HWND window, uint32_t message, platform::WPARAM wParam,
                                           platform::LPARAM lParam) {
  if (g_harness != nullptr) {
    const platform::WindowMessage record{window, message, wParam, lParam};
    // Recorded before the callback and the default handling, so messages sent from inside either
    // of them come later in the list.
    g_harness->received.push_back(record);
    if (g_harness->onMessage) {
      // The callback gets a const copy, yet it can still change what lParam points to, as the
      // WM_SIZING test does.
      g_harness->onMessage(record);
    }
  }
  return platform::DefWindowProcW(window, message, wParam, lParam);
}

uint32_t SdlIdOf(platform::HWND window) { return SDL_GetWindowID(platform::backend::SdlWindowOf(window)); }

void PushKey(platform::HWND window, SDL_Scancode scancode, SDL_Keycode keycode, bool down, uint16_t mod,
             bool repeat) {
  // Zeroed first, so fields not set below hold 0. The window must still be alive for its id to be
  // found.
  SDL_Event event{};
  event.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = SdlIdOf(window);
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = keycode;
  // Only what the caller passes. Keys pushed earlier do not show up here, so a held Alt or Ctrl is
  // reported only if mod says so.
  event.key.keysym.mod = mod;
  Push(event);
}

void PushText(platform::HWND window, const char* utf8) {
  SDL_Event event{};
  event.text.type = SDL_TEXTINPUT;
  event.text.windowID = SdlIdOf(window);
  // Copies at most one byte less than the buffer holds, so the zeroed event keeps its terminator.
  // Longer text is cut there, even in the middle of a sequence.
  memcpy(event.text.text, utf8, std::min(strlen(utf8), sizeof event.text.text - 1));
  Push(event);
}

void PushWindowEvent(platform::HWND window, SDL_WindowEventID id, int32_t data1, int32_t data2) {
  SDL_Event event{};
  event.window.type = SDL_WINDOWEVENT;
  event.window.windowID = SdlIdOf(window);
  event.window.event = id;
  // The meaning depends on the event: width and height for a size, x and y for a move, unused for
  // focus or close.
  event.window.data1 = data1;
  event.window.data2 = data2;
  Push(event);
}

void PushMotion(platform::HWND window, int32_t x, int32_t y) {
  SDL_Event event{};
  event.motion.type = SDL_MOUSEMOTION;
  event.motion.windowID = SdlIdOf(window);
  // The event's own button state stays 0, so the button flags tests expect on a move have to come
  // from the button events before it.
  event.motion.x = x;
  event.motion.y = y;
  Push(event);
}

void PushButton(platform::HWND window, uint8_t button, bool down, int32_t x, int32_t y) {
  SDL_Event event{};
  event.button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.windowID = SdlIdOf(window);
  event.button.button = button;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = x;
  event.button.y = y;
  Push(event);
}

void PushWheel(platform::HWND window, int32_t y, bool flipped, int32_t mouseX, int32_t mouseY) {
  SDL_Event event{};
  event.wheel.type = SDL_MOUSEWHEEL;
  event.wheel.windowID = SdlIdOf(window);
  // The horizontal amount stays 0. For a flipped wheel only the direction field changes and y
  // keeps its sign, so the reversal is left to the receiver.
  event.wheel.y = y;
  event.wheel.preciseY = static_cast<float>(y);
  event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  event.wheel.mouseX = mouseX;
  event.wheel.mouseY = mouseY;
  Push(event);
}

}  // namespace test
