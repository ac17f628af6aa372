/*
 * Keeps window timers in a linked list whose order decides whose turn is next. No thread or signal
 * is involved: the message pump calls TakeDueTimer, which compares start ticks with the clock and
 * builds the WM_TIMER on the spot. A timer that fires moves to the end, so a short period cannot
 * starve the others.
 */
#include "platform/window/Timers.h"

#include <new>

#include "platform/clock/Clock.h"
#include "platform/window/TimerQueue.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowObject.h"

namespace platform {
namespace {

constexpr uint32_t kMinimumPeriodMs = 10;

struct Timer {
  Timer* next;
  HWND window;
  uintptr_t id;
  uint32_t periodMs;
  uint32_t startTick;
};

// In the order they take turns.
Timer* g_timers = nullptr;

// Returns the link that points to the timer, so the caller can unhook it without knowing the one
// before. When nothing matches, the link holds null.
Timer** FindLink(HWND window, uintptr_t id) {
  Timer** link = &g_timers;
  while (*link != nullptr && ((*link)->window != window || (*link)->id != id)) {
    link = &(*link)->next;
  }
  return link;
}

void Append(Timer* timer) {
  timer->next = nullptr;
  Timer** link = &g_timers;
  while (*link != nullptr) {
    link = &(*link)->next;
  }
  *link = timer;
}

}  // namespace

namespace detail {

bool TakeDueTimer(WindowMessage* message) {
  const uint32_t now = GetTickCount();
  for (Timer** link = &g_timers; *link != nullptr; link = &(*link)->next) {
    Timer* timer = *link;
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32 ms.
    if (now - timer->startTick >= timer->periodMs) {
      *link = timer->next;
      Append(timer);
      // Counts from now, so missed periods merge: a 10 ms timer seen after 35 ms fires once.
      timer->startTick = now;
      *message = WindowMessage{timer->window, WM_TIMER, timer->id, 0};
      return true;
    }
  }
  return false;
}

void KillWindowTimers(HWND window) {
  Timer** link = &g_timers;
  while (*link != nullptr) {
    if ((*link)->window == window) {
      Timer* timer = *link;
      *link = timer->next;
      delete timer;
    } else {
      // Advances only when nothing was removed; after a removal the link already points to the
      // next timer.
      link = &(*link)->next;
    }
  }
}

}  // namespace detail

uintptr_t SetTimer(HWND window, uintptr_t id, uint32_t periodMs) {
  if (detail::LiveWindow(window) == nullptr) {
    return 0;
  }
  // Setting an existing pair again changes its period and restarts it, keeping its place in the
  // list.
  Timer* timer = *FindLink(window, id);
  if (timer == nullptr) {
    timer = new (std::nothrow) Timer{};
    if (timer == nullptr) {
      return 0;
    }
    timer->window = window;
    timer->id = id;
    Append(timer);
  }
  // Raises shorter periods, so 0 becomes 10 and cannot be due on every call.
  timer->periodMs = periodMs < kMinimumPeriodMs ? kMinimumPeriodMs : periodMs;
  timer->startTick = GetTickCount();
  return id != 0 ? id : 1;
}

bool KillTimer(HWND window, uintptr_t id) {
  Timer** link = FindLink(window, id);
  Timer* timer = *link;
  if (timer == nullptr) {
    return false;
  }
  *link = timer->next;
  // No WM_TIMER is left in the rings, as timer messages are never stored there.
  delete timer;
  return true;
}

}  // namespace platform
