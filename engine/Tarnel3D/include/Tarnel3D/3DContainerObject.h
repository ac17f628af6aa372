#pragma once
// A container that draws one mesh, or one draw group of it, optionally with a texture of its own
// on stage 0. It borrows both: the renderer clears the texture when the texture is deleted.
#include <cstdint>

#include "Tarnel3D/3DContainer.h"

class C3DObject;
class C3DTexture;

// The group index that draws the whole object.
constexpr int32_t kContainerWholeObject = -1;

class C3DContainerObject : public C3DContainer {
 public:
  C3DContainerObject(CWorldData* world, uint32_t id, uint8_t root) : C3DContainer(world, id, root) {}

  // The object first, in the container's colour and drawn with the container's world matrix (or
  // the given one), which it keeps as its matrix in use; then the children. Without an object
  // only the children.
  void Draw(uintptr_t value) override;
  void DrawWithParent(C3DMatrix* matrix) override;

  virtual void SetObject(C3DObject* object);
  // Null leaves the object's own textures in place.
  virtual void SetTexture(C3DTexture* texture);
  // kContainerWholeObject or a draw group number.
  virtual void SetGroup(int32_t group);
  virtual C3DObject* GetObject();
  virtual C3DTexture* GetTexture();
  virtual int32_t GetGroup();

 private:
  void DrawObject(C3DMatrix* matrix);

  C3DObject* m_pObject = nullptr;
  C3DTexture* m_pTexture = nullptr;
  int32_t m_group = kContainerWholeObject;
};
