/*
 * Draws a mesh, or one group of it, as a node of the container tree, and then lets the base class
 * draw the children. Colour, matrix and texture are set before each render, so containers can
 * share a mesh. The mesh and texture pointers are borrowed and never freed here.
 */
#include "Tarnel3D/3DContainerObject.h"

#include "Tarnel3D/3DObject.h"

void C3DContainerObject::Draw(uintptr_t value) {
  DrawObject(GetMatrix());
  C3DContainer::Draw(value);
}

void C3DContainerObject::DrawWithParent(C3DMatrix* matrix) {
  DrawObject(matrix);
  C3DContainer::DrawWithParent(matrix);
}

void C3DContainerObject::DrawObject(C3DMatrix* matrix) {
  // Without a mesh the children are still drawn.
  if (m_pObject == nullptr) return;
  m_pObject->SetColor(GetColor());
  m_pObject->SetMatrixPointer(matrix);
  if (m_group == kContainerWholeObject) {
    // A null texture leaves the mesh's own setting alone.
    if (m_pTexture != nullptr) m_pObject->SetTexture(m_pTexture, 0);
    m_pObject->Render();
  } else {
    if (m_pTexture != nullptr) m_pObject->SetGroupTexture(m_pTexture, m_group, 0);
    m_pObject->RenderGroup(m_group);
  }
}

void C3DContainerObject::SetObject(C3DObject* object) { m_pObject = object; }

void C3DContainerObject::SetTexture(C3DTexture* texture) { m_pTexture = texture; }

void C3DContainerObject::SetGroup(int32_t group) { m_group = group; }

C3DObject* C3DContainerObject::GetObject() { return m_pObject; }

C3DTexture* C3DContainerObject::GetTexture() { return m_pTexture; }

int32_t C3DContainerObject::GetGroup() { return m_group; }
