/*
 * Keeps messages in a fixed circular array: m_first is the oldest and the m_count entries from
 * there, wrapping at the end, are live. It never allocates or overwrites, so a full ring refuses
 * new messages.
 */
#include "platform/window/MessageRing.h"

namespace platform::detail {

bool MessageRing::PushBack(const WindowMessage& message) {
  if (m_count == kCapacity) {
    return false;
  }
  m_items[(m_first + m_count) % kCapacity] = message;
  ++m_count;
  return true;
}

bool MessageRing::PushFront(const WindowMessage& message) {
  if (m_count == kCapacity) {
    return false;
  }
  // Adding kCapacity keeps the index from going negative: 0 becomes 1023.
  m_first = (m_first + kCapacity - 1) % kCapacity;
  m_items[m_first] = message;
  ++m_count;
  return true;
}

bool MessageRing::PopFront(WindowMessage* message) {
  if (m_count == 0) {
    return false;
  }
  *message = m_items[m_first];
  m_first = (m_first + 1) % kCapacity;
  --m_count;
  return true;
}

void MessageRing::RemoveWindow(HWND window) {
  int kept = 0;
  for (int i = 0; i < m_count; ++i) {
    const WindowMessage& message = m_items[(m_first + i) % kCapacity];
    if (message.window != window) {
      // Closes gaps in place. The write position never passes the read position: with A, X, B and
      // X removed, B moves from place 2 to 1.
      m_items[(m_first + kept) % kCapacity] = message;
      ++kept;
    }
  }
  m_count = kept;
}

}  // namespace platform::detail
