#pragma once
// A container that shows a mesh with a texture.
#include "Tarnel3D/3DContainer.h"

class C3DTexture;

class C3DContainerObject : public C3DContainer {
 public:
  C3DContainerObject(CWorldData* world, uint32_t id, uint32_t value) : C3DContainer(world, id, value) {}

  C3DTexture* GetTexture() const { return m_pTexture; }
  void SetTexture(C3DTexture* texture) { m_pTexture = texture; }

 protected:
  C3DTexture* m_pTexture = nullptr;  // borrowed from the renderer
};
