/*
 * Runs the message queue: PeekMessageW gathers messages from several sources in a fixed order,
 * TranslateMessage adds characters, and DispatchMessageW calls the window's procedure. Posted
 * messages and those made from events wait in two separate rings, while the quit message is a flag
 * and timers are asked for on demand. These have no lock, so the code relies on being called from
 * one thread.
 */
#include <SDL.h>

#include "platform/window/EventTranslation.h"
#include "platform/window/InputState.h"
#include "platform/window/MessageRing.h"
#include "platform/window/Messages.h"
#include "platform/window/TimerQueue.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowObject.h"

namespace platform {
namespace {

// Bounds one call: a display that keeps sending events this layer drops cannot hold the caller.
constexpr int kMaxEventsPerPeek = 256;

// Read before g_fromEvents, so a posted message overtakes input that was already waiting.
detail::MessageRing g_posted;
detail::MessageRing g_fromEvents;
// A flag rather than a ring entry, so quitting works with a full ring and can wait until the rings
// are empty.
bool g_quitPosted = false;
int32_t g_exitCode = 0;

// The character Windows types for a key that SDL sends no text for.
WPARAM ControlCharacter(WPARAM virtualKey) {
  switch (virtualKey) {
    case VK_BACK:
      return 8;
    case VK_TAB:
      return 9;
    case VK_RETURN:
      return 13;
    case VK_ESCAPE:
      return 27;
    default:
      return 0;
  }
}

}  // namespace

namespace detail {

// Both rings need clearing, or a message could still carry the handle of a window that is gone.
void ForgetWindowMessages(HWND window) {
  g_posted.RemoveWindow(window);
  g_fromEvents.RemoveWindow(window);
}

}  // namespace detail

bool PeekMessageW(WindowMessage* message) {
  if (message == nullptr) {
    return false;
  }
  if (g_posted.PopFront(message) || g_fromEvents.PopFront(message)) {
    return true;
  }
  // Before the display's events, so that what a raise request changes comes in this call.
  detail::ServeInstanceRequests();
  // Without SDL video there are no events to poll, but posted messages, quit and timers still
  // work.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    SDL_Event event;
    for (int i = 0; i < kMaxEventsPerPeek && SDL_PollEvent(&event) != 0; ++i) {
      detail::TranslateEvent(event, &g_fromEvents);
      // One event may yield no message or several. The first is returned and the rest stay in the
      // ring for later calls.
      if (g_posted.PopFront(message) || g_fromEvents.PopFront(message)) {
        return true;
      }
    }
  }
  if (g_quitPosted) {
    // Cleared so that one PostQuitMessage gives one WM_QUIT.
    g_quitPosted = false;
    *message = WindowMessage{nullptr, WM_QUIT, static_cast<WPARAM>(g_exitCode), 0};
    return true;
  }
  // Timers come last, so a steady flow of other messages delays them.
  return detail::TakeDueTimer(message);
}

bool TranslateMessage(const WindowMessage* message) {
  if (message == nullptr || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN) ||
      detail::KeyHeld(VK_CONTROL)) {
    return false;
  }
  const WPARAM character = ControlCharacter(message->wParam);
  if (character == 0) {
    return false;
  }
  const uint32_t charMessage = message->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  // The front of the posted ring is the very next place read: after an Enter key-down, 13 arrives
  // before posts that were already waiting. A full ring gives false and no character.
  return g_posted.PushFront(WindowMessage{message->window, charMessage, character, message->lParam});
}

LRESULT DispatchMessageW(const WindowMessage* message) {
  if (message == nullptr) {
    return 0;
  }
  // The window may have been destroyed after the message was taken, so the handle is looked up
  // before its procedure is used.
  WindowObject* window = detail::LiveWindow(message->window);
  if (window == nullptr) {
    return 0;
  }
  const LRESULT result = window->windowClass->procedure(window, message->message, message->wParam, message->lParam);
  // The procedure has to run first, because it may change the rectangle that is then applied.
  if (message->message == WM_SIZING) {
    detail::FinishSizing(*message);
  }
  return result;
}

bool PostMessageW(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  // A null window is allowed here, though DispatchMessageW answers 0 for such a message, so the
  // caller has to handle it.
  if (window != nullptr && detail::LiveWindow(window) == nullptr) {
    return false;
  }
  return g_posted.PushBack(WindowMessage{window, message, wParam, lParam});
}

// A second call before WM_QUIT is taken replaces the exit code and adds no second message.
void PostQuitMessage(int32_t exitCode) {
  g_quitPosted = true;
  g_exitCode = exitCode;
}

}  // namespace platform
