/*
 * Keeps the registered window classes in a linked list and answers lookups by name. Registration
 * copies the name and procedure into an entry of its own, and windows then hold a pointer to that
 * entry, which is why a class can't be removed while one of its windows is listed.
 */
#include "platform/window/WindowClass.h"

#include <new>

#include "platform/window/Window.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowObject.h"

namespace platform {
namespace {

WindowClassEntry* g_classes = nullptr;
// The last atom handed out, 0 before the first registration. The first class gets 0xC000, the next
// 0xC001, and after 0xFFFF the count returns to 0xC000.
uint16_t g_lastAtom = 0;

}  // namespace

namespace detail {

// Names are compared unit by unit, so "Main" and "main" are two classes.
const WindowClassEntry* FindClass(const char16_t* name) {
  if (name == nullptr) {
    return nullptr;
  }
  for (WindowClassEntry* entry = g_classes; entry != nullptr; entry = entry->next) {
    if (detail::SameName(entry->name, name, kMaxClassName)) {
      return entry;
    }
  }
  return nullptr;
}

}  // namespace detail

uint16_t RegisterClassW(const WNDCLASSW* windowClass) {
  if (windowClass == nullptr || windowClass->procedure == nullptr || windowClass->className == nullptr) {
    return 0;
  }
  const int length = detail::NameLength(windowClass->className, kMaxClassName);
  // Catches both an empty name (0) and one over the limit (-1).
  if (length <= 0 || detail::FindClass(windowClass->className) != nullptr) {
    return 0;
  }
  WindowClassEntry* entry = new (std::nothrow) WindowClassEntry{};
  if (entry == nullptr) {
    return 0;
  }
  // Runs up to and including length to copy the terminating zero; the longest name, 255 units,
  // exactly fills the 256-unit array.
  for (int i = 0; i <= length; ++i) {
    entry->name[i] = windowClass->className[i];
  }
  entry->procedure = windowClass->procedure;
  // Atoms count up from 0xC000, where Windows' string atoms lie.
  g_lastAtom = g_lastAtom == 0 || g_lastAtom == 0xFFFF ? 0xC000 : static_cast<uint16_t>(g_lastAtom + 1);
  entry->atom = g_lastAtom;
  entry->next = g_classes;
  g_classes = entry;
  return entry->atom;
}

bool UnregisterClassW(const char16_t* className, HINSTANCE) {
  const WindowClassEntry* found = detail::FindClass(className);
  if (found == nullptr) {
    return false;
  }
  // A window calls its procedure through the class entry, so freeing an entry in use would leave
  // it a dangling pointer.
  for (WindowObject* window = detail::FirstWindow(); window != nullptr; window = window->next) {
    if (window->windowClass == found) {
      return false;
    }
  }
  for (WindowClassEntry** link = &g_classes; *link != nullptr; link = &(*link)->next) {
    if (*link == found) {
      WindowClassEntry* entry = *link;
      *link = entry->next;
      delete entry;
      return true;
    }
  }
  return false;
}

// A procedure that passes WM_CLOSE here receives WM_DESTROY before this call returns, since
// DestroyWindow calls it directly.
LRESULT DefWindowProcW(HWND window, uint32_t message, WPARAM, LPARAM) {
  if (message == WM_CLOSE) {
    DestroyWindow(window);
  }
  return 0;
}

}  // namespace platform
