/*
 * Turns one SDL event into the window messages a Windows program expects and appends them to the
 * ring. TranslateEvent picks the translator by event type, and each translator first finds the
 * live window and drops the event if there is none. Key and button state is recorded before the
 * message is built, so flags describe the state after the event. A user's resize takes a round
 * trip: TranslateResize offers a rectangle stored in the window with WM_SIZING, the procedure may
 * edit it, and FinishSizing then applies the edited one.
 */
#include "platform/window/EventTranslation.h"

#include <SDL.h>

#include <algorithm>

#include "platform/text/Utf.h"
#include "platform/window/InputState.h"
#include "platform/window/KeyTranslation.h"
#include "platform/window/Messages.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/Window.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowObject.h"
#include "platform/window/WindowStyles.h"

namespace platform::detail {
namespace {

// x goes in the low 16 bits and y in the high 16. The casts keep negative values as two's
// complement: x -1 and y 2 give 0x0002FFFF.
LPARAM PackPoint(int32_t x, int32_t y) {
  return static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                             static_cast<uint16_t>(x));
}

void Push(MessageRing* out, WindowObject* window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  out->PushBack(WindowMessage{window, message, wParam, lParam});
}

// Windows reports AltGr as Ctrl and Alt together, so that pair must make ordinary messages and not
// system ones.
bool AltWithoutCtrl() { return KeyHeld(VK_MENU) && !KeyHeld(VK_CONTROL); }

void TranslateKeyEvent(const SDL_KeyboardEvent& key, MessageRing* out) {
  WindowObject* window = WindowOfSdlId(key.windowID);
  if (window == nullptr) {
    return;
  }
  const KeyCode code = TranslateKey(key.keysym.scancode, key.keysym.sym, key.keysym.mod);
  // A key without a virtual key makes no message and is not recorded either.
  if (code.virtualKey == 0) {
    return;
  }
  const bool down = key.type == SDL_KEYDOWN;
  // RecordKey stands first so that it runs for repeats too. It must also come before the KeyHeld
  // calls below, which need the new state.
  const bool wasDown = RecordKey(key.keysym.scancode, code.virtualKey, down) || key.repeat != 0;
  // Alt itself and F10 are system keys too, unless Ctrl is held.
  const bool systemKey = code.virtualKey == VK_MENU || code.virtualKey == VK_F10;
  // When Alt goes up it no longer counts as held, so the second half is what still makes its
  // release a WM_SYSKEYUP.
  const bool sys = AltWithoutCtrl() || (systemKey && !KeyHeld(VK_CONTROL));
  // A repeat count of 1 sits in the low bits and the scan code starts at bit 16: scan code 0x1E
  // gives 0x001E0001.
  uint32_t data = 1u | (uint32_t{code.scanCode} << 16);
  if (code.extended) {
    data |= KEYDATA_EXTENDED;
  }
  if (KeyHeld(VK_MENU)) {
    data |= KEYDATA_ALTDOWN;
  }
  // This bit tells that the key was down before, so a release carries it in every case.
  if (wasDown || !down) {
    data |= KEYDATA_REPEAT;
  }
  if (!down) {
    data |= KEYDATA_UP;
  }
  const uint32_t message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  Push(out, window, message, code.virtualKey, static_cast<LPARAM>(data));
}

void TranslateText(const SDL_TextInputEvent& text, MessageRing* out) {
  WindowObject* window = WindowOfSdlId(text.windowID);
  if (window == nullptr) {
    return;
  }
  // The event's bytes need not end with a 0.
  char utf8[SDL_TEXTINPUTEVENT_TEXT_SIZE + 1];
  std::copy(text.text, text.text + SDL_TEXTINPUTEVENT_TEXT_SIZE, utf8);
  utf8[SDL_TEXTINPUTEVENT_TEXT_SIZE] = 0;
  // No UTF-8 byte makes more than one UTF-16 unit, so as many units as bytes, plus the final 0,
  // are enough.
  char16_t units[SDL_TEXTINPUTEVENT_TEXT_SIZE + 1];
  Utf8ToUtf16(utf8, units, SDL_TEXTINPUTEVENT_TEXT_SIZE + 1);
  const uint32_t message = AltWithoutCtrl() ? WM_SYSCHAR : WM_CHAR;
  // One message for each UTF-16 unit: a character outside the basic plane arrives as two, high
  // surrogate first. The 1 is the repeat count.
  for (int i = 0; units[i] != 0; ++i) {
    Push(out, window, message, units[i], 1);
  }
}

void TranslateButton(const SDL_MouseButtonEvent& button, MessageRing* out) {
  WindowObject* window = WindowOfSdlId(button.windowID);
  if (window == nullptr) {
    return;
  }
  const bool down = button.type == SDL_MOUSEBUTTONDOWN;
  uint32_t message = 0;
  WPARAM flag = 0;
  switch (button.button) {
    case SDL_BUTTON_LEFT:
      message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      flag = MK_LBUTTON;
      break;
    case SDL_BUTTON_MIDDLE:
      message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
      flag = MK_MBUTTON;
      break;
    case SDL_BUTTON_RIGHT:
      message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      flag = MK_RBUTTON;
      break;
    // Other buttons make no message and leave the recorded state alone.
    default:
      return;
  }
  // Recorded before the flags are read, so a press includes its own button and a release does not.
  RecordMouseButton(flag, down);
  Push(out, window, message, MouseKeyFlags(), PackPoint(button.x, button.y));
}

void TranslateWheel(const SDL_MouseWheelEvent& wheel, MessageRing* out) {
  WindowObject* window = WindowOfSdlId(wheel.windowID);
  if (window == nullptr) {
    return;
  }
  int64_t delta = int64_t{wheel.y} * WHEEL_DELTA;
  // SDL marks reversed scrolling this way; turning the sign gives the usual direction again.
  if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
    delta = -delta;
  }
  if (delta == 0) {
    return;
  }
  // The message has 16 bits for the distance. Without the clamp a large value would change sign:
  // 36000 would be read as -29536.
  delta = std::clamp<int64_t>(delta, INT16_MIN, INT16_MAX);
  int x = 0;
  int y = 0;
  // Unlike the other mouse messages, WM_MOUSEWHEEL carries screen coordinates, so the window's
  // position is added.
  SDL_GetWindowPosition(window->sdl, &x, &y);
  const WPARAM wParam = (static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16) | MouseKeyFlags();
  Push(out, window, WM_MOUSEWHEEL, wParam, PackPoint(ClampToInt32(int64_t{x} + wheel.mouseX), ClampToInt32(int64_t{y} + wheel.mouseY)));
}

LPARAM CurrentSize(const WindowObject& window) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window.sdl, &width, &height);
  return PackPoint(width, height);
}

// Which side of each axis moved alone: -1 the near side (left, top), 1 the far side, 0 both or
// neither.
int MovedSide(int32_t oldNear, int32_t oldFar, int32_t newNear, int32_t newFar) {
  // Both sides moving is a move or a jump and not the drag of one edge, so it gives 0, just as no
  // movement does.
  const bool nearMoved = oldNear != newNear;
  const bool farMoved = oldFar != newFar;
  if (nearMoved == farMoved) {
    return 0;
  }
  return nearMoved ? -1 : 1;
}

WPARAM DraggedEdge(const RECT& before, const RECT& after) {
  // If only the left side went from 100 to 80, horizontal is -1 and vertical 0, which picks row 1,
  // column 0: WMSZ_LEFT.
  const int horizontal = MovedSide(before.left, before.right, after.left, after.right);
  const int vertical = MovedSide(before.top, before.bottom, after.top, after.bottom);
  // Rows: top, neither, bottom; columns: left, neither, right. Both sides moving at once (no
  // single edge) counts as the bottom-right corner.
  constexpr WPARAM kEdges[3][3] = {{WMSZ_TOPLEFT, WMSZ_TOP, WMSZ_TOPRIGHT},
                                   {WMSZ_LEFT, WMSZ_BOTTOMRIGHT, WMSZ_RIGHT},
                                   {WMSZ_BOTTOMLEFT, WMSZ_BOTTOM, WMSZ_BOTTOMRIGHT}};
  return kEdges[vertical + 1][horizontal + 1];
}

RECT WithFrame(const RECT& client, uint32_t style) {
  RECT outer = client;
  AdjustWindowRect(&outer, style, false);
  return outer;
}

// A drag of the left or top edge comes as a move and then a resize, so a pending move supplies the
// new corner. With 100,100 to 500,400 placed, a move to 80,100 and a size of 420 x 300 give 80,100
// to 500,400: only the left side moved.
void TranslateResize(WindowObject* window, int32_t width, int32_t height, MessageRing* out) {
  const RECT before = window->placed;
  const int32_t left = window->movePending ? window->movedX : before.left;
  const int32_t top = window->movePending ? window->movedY : before.top;
  const RECT after{left, top, ClampToInt32(int64_t{left} + std::max(width, 1)),
                   ClampToInt32(int64_t{top} + std::max(height, 1))};
  // Stored even when no WM_SIZING follows, because the next resize is compared with it.
  window->placed = after;
  window->movePending = false;
  const bool sizeChanged = int64_t{after.right} - after.left != int64_t{before.right} - before.left ||
                           int64_t{after.bottom} - after.top != int64_t{before.bottom} - before.top;
  // Only a user's drag of a sizing frame is a WM_SIZING; a size the program set or a window
  // manager's maximising is not.
  if (!sizeChanged || (window->style & WS_THICKFRAME) == 0 || window->maximised) {
    return;
  }
  // The message carries a pointer to this rectangle, so it lives in the window and not on the
  // stack. The copy beside it shows later whether the procedure changed anything.
  window->sizing = WithFrame(after, window->style);
  window->sizingOffered = window->sizing;
  Push(out, window, WM_SIZING, DraggedEdge(before, after), reinterpret_cast<LPARAM>(&window->sizing));
}

// A move that was not followed by a resize belongs to no drag: it becomes the placed position.
void CommitPendingMoves() {
  for (WindowObject* window = FirstWindow(); window != nullptr; window = window->next) {
    if (window->movePending) {
      // The size is taken from the old rectangle and kept; only the corner changes.
      const int64_t width = int64_t{window->placed.right} - window->placed.left;
      const int64_t height = int64_t{window->placed.bottom} - window->placed.top;
      window->placed = RECT{window->movedX, window->movedY, ClampToInt32(int64_t{window->movedX} + width),
                            ClampToInt32(int64_t{window->movedY} + height)};
      window->movePending = false;
    }
  }
}

void TranslateWindowEvent(const SDL_WindowEvent& event, MessageRing* out) {
  WindowObject* window = WindowOfSdlId(event.windowID);
  if (window == nullptr) {
    return;
  }
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // While minimised, the window has already reported SIZE_MINIMIZED; its size is sent when it
      // comes back.
      if (!window->minimised) {
        Push(out, window, WM_SIZE, window->maximised ? SIZE_MAXIMIZED : SIZE_RESTORED,
             PackPoint(event.data1, event.data2));
      }
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      if (!window->minimised) {
        window->minimised = true;
        Push(out, window, WM_SIZE, SIZE_MINIMIZED, 0);
      }
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: {
      const bool wasMinimised = window->minimised;
      window->minimised = false;
      window->maximised = event.event == SDL_WINDOWEVENT_MAXIMIZED;
      // Only the return from minimised needs a message here. For other changes
      // SDL_WINDOWEVENT_SIZE_CHANGED makes the WM_SIZE.
      if (wasMinimised) {
        Push(out, window, WM_SIZE, window->maximised ? SIZE_MAXIMIZED : SIZE_RESTORED, CurrentSize(*window));
      }
      break;
    }
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      SetFocusWindow(window);
      Push(out, window, WM_ACTIVATE, WA_ACTIVE, 0);
      Push(out, window, WM_SETFOCUS, 0, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Another window may have gained the focus already, and its entry must not be cleared.
      if (FocusWindow() == window) {
        SetFocusWindow(nullptr);
      }
      Push(out, window, WM_ACTIVATE, WA_INACTIVE, 0);
      Push(out, window, WM_KILLFOCUS, 0, 0);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      Push(out, window, WM_CLOSE, 0, 0);
      break;
    case SDL_WINDOWEVENT_MOVED:
      // No message yet: the next event decides whether this move was part of a resize.
      window->movePending = true;
      window->movedX = event.data1;
      window->movedY = event.data2;
      break;
    case SDL_WINDOWEVENT_RESIZED:
      TranslateResize(window, event.data1, event.data2, out);
      break;
    default:
      break;
  }
}

}  // namespace

void TranslateEvent(const SDL_Event& event, MessageRing* out) {
  // A move and the resize that belongs to it arrive as two events, one after the other.
  if (event.type != SDL_WINDOWEVENT || event.window.event != SDL_WINDOWEVENT_RESIZED) {
    // This runs before a new move is noted, so of two moves in a row the first is committed and
    // the second becomes pending.
    CommitPendingMoves();
  }
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      TranslateKeyEvent(event.key, out);
      break;
    case SDL_TEXTINPUT:
      TranslateText(event.text, out);
      break;
    case SDL_MOUSEMOTION: {
      WindowObject* window = WindowOfSdlId(event.motion.windowID);
      if (window != nullptr) {
        Push(out, window, WM_MOUSEMOVE, MouseKeyFlags(), PackPoint(event.motion.x, event.motion.y));
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      TranslateButton(event.button, out);
      break;
    case SDL_MOUSEWHEEL:
      TranslateWheel(event.wheel, out);
      break;
    case SDL_WINDOWEVENT:
      TranslateWindowEvent(event.window, out);
      break;
    case SDL_QUIT:
      // A signal asked the program to end (SDL's handlers of SIGINT and SIGTERM).
      PostQuitMessage(0);
      break;
    default:
      break;
  }
}

void FinishSizing(const WindowMessage& message) {
  // The procedure may have destroyed its window while it handled the message, so the handle is
  // looked up again. The pointer test below leaves out a WM_SIZING that carries some other
  // rectangle.
  WindowObject* window = LiveWindow(message.window);
  if (window == nullptr || message.message != WM_SIZING ||
      message.lParam != reinterpret_cast<LPARAM>(&window->sizing)) {
    return;
  }
  const RECT& answer = window->sizing;
  const RECT& offered = window->sizingOffered;
  // An unchanged answer needs no placing, as the window already has that size.
  if (answer.left == offered.left && answer.top == offered.top && answer.right == offered.right &&
      answer.bottom == offered.bottom) {
    return;
  }
  // Undoes WithFrame: the answer is an outer rectangle, and PlaceClient takes the client area.
  // With a frame 8 wide on the left, an outer left of 92 becomes 100.
  const Frame frame = FrameOf(window->style);
  PlaceClient(window, RECT{ClampToInt32(int64_t{answer.left} + frame.left),
                           ClampToInt32(int64_t{answer.top} + frame.top),
                           ClampToInt32(int64_t{answer.right} - frame.right),
                           ClampToInt32(int64_t{answer.bottom} - frame.bottom)});
}

}  // namespace platform::detail
