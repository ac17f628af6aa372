/*
 * Keeps the process's windows in one linked list, newest first, and creates, finds and destroys
 * them. A handle is the address of its WindowObject, so lookups walk the list and compare
 * addresses. Creation resolves the class, acquires SDL video, makes the hidden SDL window, links
 * the record and only then applies display and cursor state and shows it. Destruction lets the
 * procedure handle WM_DESTROY while the window is still listed, then clears the state tied to it,
 * unlinks it and frees the SDL window before the record.
 */
#include "platform/window/Window.h"

#include <SDL.h>

#include <algorithm>
#include <new>

#include "platform/text/Utf.h"
#include "platform/window/Capture.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowObject.h"

namespace platform {
namespace {

// Size of the UTF-8 title buffer, terminating zero included.
constexpr size_t kTitleBytes = 1024;

WindowObject* g_windows = nullptr;
backend::WindowDestroyListener g_destroyListener = nullptr;

// Walks the links rather than the windows, so removing the head needs no special case: link then
// points at g_windows itself.
void Unlink(WindowObject* window) {
  for (WindowObject** link = &g_windows; *link != nullptr; link = &(*link)->next) {
    if (*link == window) {
      *link = window->next;
      return;
    }
  }
}

}  // namespace

namespace detail {

WindowObject* LiveWindow(HWND handle) {
  if (handle == nullptr) {
    return nullptr;
  }
  for (WindowObject* window = g_windows; window != nullptr; window = window->next) {
    if (window == handle) {
      return window;
    }
  }
  return nullptr;
}

WindowObject* FirstWindow() { return g_windows; }

WindowObject* FindLocalWindow(const char16_t* className) {
  const WindowClassEntry* windowClass = FindClass(className);
  if (windowClass == nullptr) {
    return nullptr;
  }
  for (WindowObject* window = g_windows; window != nullptr; window = window->next) {
    if (window->windowClass == windowClass) {
      return window;
    }
  }
  return nullptr;
}

WindowObject* WindowOfSdlId(uint32_t id) {
  for (WindowObject* window = g_windows; window != nullptr; window = window->next) {
    if (window->sdlId == id) {
      return window;
    }
  }
  return nullptr;
}

}  // namespace detail

namespace backend {

SDL_Window* SdlWindowOf(HWND handle) {
  WindowObject* window = detail::LiveWindow(handle);
  return window != nullptr ? window->sdl : nullptr;
}

// Each context is a member of its window, so comparing member addresses finds the owner without
// reading through the given pointer.
HWND WindowOfContext(HDC context) {
  for (WindowObject* window = g_windows; window != nullptr; window = window->next) {
    if (&window->context == context) {
      return window;
    }
  }
  return nullptr;
}

int PixelFormatOf(HWND handle) {
  WindowObject* window = detail::LiveWindow(handle);
  return window != nullptr ? window->pixelFormat : 0;
}

bool RecordPixelFormat(HWND handle, int format) {
  WindowObject* window = detail::LiveWindow(handle);
  if (window == nullptr) {
    return false;
  }
  window->pixelFormat = format;
  return true;
}

void SetWindowDestroyListener(WindowDestroyListener listener) { g_destroyListener = listener; }

}  // namespace backend

// Nothing is linked until the SDL window exists, so each failure path only undoes the steps before
// it. With WS_CAPTION and no WS_THICKFRAME the frame is 1 left, 25 top, 1 right and 1 bottom: a
// request for 640 x 480 at (100, 100) gives a 638 x 454 client area at (101, 125), which is what
// SDL is told to make.
HWND CreateWindowExW(uint32_t, const char16_t* className, const char16_t* title, uint32_t style, int32_t x,
                     int32_t y, int32_t width, int32_t height, HWND parent, HMENU menu, HINSTANCE, void*) {
  const WindowClassEntry* windowClass = detail::FindClass(className);
  if (windowClass == nullptr || parent != nullptr || menu != nullptr) {
    return nullptr;
  }
  char utf8Title[kTitleBytes] = "";
  if (title != nullptr) {
    Utf16ToUtf8(title, utf8Title, sizeof utf8Title);
  }
  WindowObject* window = new (std::nothrow) WindowObject{};
  if (window == nullptr) {
    return nullptr;
  }
  if (!backend::AcquireVideo()) {
    delete window;
    return nullptr;
  }
  const detail::Frame frame = detail::FrameOf(style);
  const int32_t left = detail::ClampToInt32(int64_t{x} + frame.left);
  const int32_t top = detail::ClampToInt32(int64_t{y} + frame.top);
  // SDL has no empty windows; Windows allows them, so the smallest is 1 x 1 here.
  const int32_t clientWidth = detail::ClampToInt32(std::max<int64_t>(1, int64_t{width} - frame.left - frame.right));
  const int32_t clientHeight = detail::ClampToInt32(std::max<int64_t>(1, int64_t{height} - frame.top - frame.bottom));
  uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  if ((style & WS_THICKFRAME) != 0) {
    flags |= SDL_WINDOW_RESIZABLE;
  }
  // WS_CAPTION is two bits and both must be set; a style with just the thin-border bit still gets
  // a borderless SDL window.
  if ((style & WS_CAPTION) != WS_CAPTION) {
    flags |= SDL_WINDOW_BORDERLESS;
  }
  // SDL reads these attributes when it creates an OpenGL window, so they must be set before
  // SDL_CreateWindow.
  backend::ApplyFramebufferAttributes();
  window->sdl = SDL_CreateWindow(utf8Title, left, top, clientWidth, clientHeight, flags);
  if (window->sdl == nullptr) {
    backend::ReleaseVideo();
    delete window;
    return nullptr;
  }
  window->sdlId = SDL_GetWindowID(window->sdl);
  window->windowClass = windowClass;
  window->style = style;
  window->context.window = window;
  window->placed = RECT{left, top, detail::ClampToInt32(int64_t{left} + clientWidth),
                        detail::ClampToInt32(int64_t{top} + clientHeight)};
  // Linked before the calls below, because ShowWindow finds the window through this list and would
  // otherwise return without showing it.
  window->next = g_windows;
  g_windows = window;
  detail::ApplyCursorVisibility();
  detail::ApplyDisplayMode(window);
  detail::ApplyCursorClip(window);
  detail::TakeInstanceLock(windowClass->name);
  if ((style & WS_VISIBLE) != 0) {
    ShowWindow(window, SW_SHOW);
  }
  return window;
}

bool DestroyWindow(HWND handle) {
  WindowObject* window = detail::LiveWindow(handle);
  if (window == nullptr || window->destroying) {
    return false;
  }
  // Set before WM_DESTROY is sent, so a procedure that calls DestroyWindow again while handling it
  // gets false instead of freeing the window twice.
  window->destroying = true;
  window->windowClass->procedure(window, WM_DESTROY, 0, 0);
  if (GetCapture() == window) {
    ReleaseCapture();
  }
  detail::ForgetWindowMessages(window);
  detail::KillWindowTimers(window);
  detail::FreeProperties(window);
  // The focus pointer must not outlive the record, as GetFocus returns it without checking the
  // list.
  if (detail::FocusWindow() == window) {
    detail::SetFocusWindow(nullptr);
  }
  // From here on LiveWindow no longer finds the handle, while the SDL window still exists for the
  // listener to use.
  Unlink(window);
  if (g_destroyListener != nullptr) {
    g_destroyListener(window->sdl);
  }
  // SDL 2.26's X11 back end tears down a confined window's pointer barriers after it has freed
  // the window's data; freeing the confinement first keeps it off freed memory.
  SDL_SetWindowMouseRect(window->sdl, nullptr);
  SDL_DestroyWindow(window->sdl);
  // Balances the AcquireVideo of the window's creation; SDL counts these, so video stays up while
  // another user holds it.
  backend::ReleaseVideo();
  delete window;
  return true;
}

bool IsWindow(HWND window) { return detail::LiveWindow(window) != nullptr; }

// A window of this process wins over another process's window of the same class.
HWND FindWindowW(const char16_t* className) {
  HWND window = detail::FindLocalWindow(className);
  return window != nullptr ? window : detail::FindRemoteWindow(className);
}

bool SetWindowTextW(HWND handle, const char16_t* title) {
  WindowObject* window = detail::LiveWindow(handle);
  if (window == nullptr || title == nullptr) {
    return false;
  }
  char utf8Title[kTitleBytes];
  Utf16ToUtf8(title, utf8Title, sizeof utf8Title);
  SDL_SetWindowTitle(window->sdl, utf8Title);
  return true;
}

}  // namespace platform
