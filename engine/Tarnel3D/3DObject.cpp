#include "Tarnel3D/3DObject.h"

void C3DObject::ForgetTexture(const C3DTexture* texture) {
  for (uint32_t group = 0; m_pGroups != nullptr && group < m_groupCount; ++group) {
    for (C3DTexture*& slot : m_pGroups[group].textures) {
      if (slot == texture) slot = nullptr;
    }
  }
}
