#include "Tarnel3D/3DContainer.h"

TResult C3DContainer::AddChild(C3DContainer* child) {
  if (child == nullptr) return RESULT_FAILED;
  return m_listChildren.AddTail(reinterpret_cast<uintptr_t>(child));
}

C3DContainer* C3DContainer::DetachFirstChild() {
  const uintptr_t first = m_listChildren.GetHead();
  if (first == 0) return nullptr;
  m_listChildren.RemoveCurrent();
  return reinterpret_cast<C3DContainer*>(first);
}
