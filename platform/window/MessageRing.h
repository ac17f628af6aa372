#pragma once
// Inside the window layer: a bounded first-in first-out queue of message records.
#include "platform/window/WindowTypes.h"

namespace platform::detail {

class MessageRing {
 public:
  static constexpr int kCapacity = 1024;

  // Both false when the ring is full.
  bool PushBack(const WindowMessage& message);
  bool PushFront(const WindowMessage& message);
  bool PopFront(WindowMessage* message);
  // Drops every message for that window, keeping the order of the others.
  void RemoveWindow(HWND window);

 private:
  WindowMessage m_items[kCapacity] = {};
  int m_first = 0;
  int m_count = 0;
};

}  // namespace platform::detail
