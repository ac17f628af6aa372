/*
 * Keeps a window's named values in a singly linked list that hangs off the window object, in the
 * order the names were first set. Setting, reading and removing first resolve the handle through
 * LiveWindow, then search by FindLink. The list owns its nodes but not what the stored values
 * point to.
 */
#include "platform/window/WindowProperties.h"

#include <new>

#include "platform/window/WindowObject.h"

namespace platform {

struct PropertyNode {
  PropertyNode* next;
  HANDLE value;
  char16_t name[kMaxPropertyName + 1];
};

namespace {

// Returns the link that points at the match, or the null link at the tail. Callers can therefore
// append or unlink through it without treating the head specially.
PropertyNode** FindLink(WindowObject* window, const char16_t* name) {
  PropertyNode** link = &window->properties;
  for (; *link != nullptr; link = &(*link)->next) {
    if (detail::SameName((*link)->name, name, kMaxPropertyName)) {
      return link;
    }
  }
  return link;
}

}  // namespace

namespace detail {

void FreeProperties(WindowObject* window) {
  while (window->properties != nullptr) {
    PropertyNode* node = window->properties;
    // Advance the head before deleting, since the next pointer lives in the node.
    window->properties = node->next;
    delete node;
  }
}

}  // namespace detail

bool SetPropW(HWND handle, const char16_t* name, HANDLE value) {
  WindowObject* window = detail::LiveWindow(handle);
  if (window == nullptr || name == nullptr) {
    return false;
  }
  const int length = detail::NameLength(name, kMaxPropertyName);
  if (length <= 0) {
    return false;
  }
  PropertyNode** link = FindLink(window, name);
  if (*link != nullptr) {
    (*link)->value = value;
    return true;
  }
  PropertyNode* node = new (std::nothrow) PropertyNode{};
  if (node == nullptr) {
    return false;
  }
  // Copies the terminator too: a 255-unit name fills indexes 0 to 255, the whole array.
  for (int i = 0; i <= length; ++i) {
    node->name[i] = name[i];
  }
  node->value = value;
  *link = node;
  return true;
}

HANDLE GetPropW(HWND handle, const char16_t* name) {
  WindowObject* window = detail::LiveWindow(handle);
  if (window == nullptr || name == nullptr) {
    return nullptr;
  }
  PropertyNode* node = *FindLink(window, name);
  return node != nullptr ? node->value : nullptr;
}

HANDLE RemovePropW(HWND handle, const char16_t* name) {
  WindowObject* window = detail::LiveWindow(handle);
  if (window == nullptr || name == nullptr) {
    return nullptr;
  }
  PropertyNode** link = FindLink(window, name);
  PropertyNode* node = *link;
  if (node == nullptr) {
    return nullptr;
  }
  *link = node->next;
  HANDLE value = node->value;
  delete node;
  return value;
}

}  // namespace platform
