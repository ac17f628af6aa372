/*
 * Applies moves, rotations and scalings through the world's math object to whichever matrix
 * m_pMatrix points at, either the transform's own or one lent by the caller.
 */
#include "Tarnel3D/3DTransform.h"

#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DWorldData.h"

C3DTransform::C3DTransform(CWorldData* world) : m_pWorld(world), m_matrix(kIdentityMatrix), m_pMatrix(&m_matrix) {}

// Only the pointer is kept, so the matrix has to stay alive while it is in use here.
void C3DTransform::SetMatrixPointer(C3DMatrix* matrix) { m_pMatrix = matrix; }

void C3DTransform::SetMatrix(const C3DMatrix* matrix) { *m_pMatrix = *matrix; }

// The own matrix returns with the values it last had, not reset to identity.
C3DMatrix* C3DTransform::UseOwnMatrix() {
  m_pMatrix = &m_matrix;
  return m_pMatrix;
}

void C3DTransform::Identity() { m_pWorld->math->MatrixIdentity(m_pMatrix); }

void C3DTransform::SetPosition(C3DVector3 position) { m_pWorld->math->SetTranslation(m_pMatrix, &position); }

void C3DTransform::Move(C3DVector3 offset) { m_pWorld->math->Translate(m_pMatrix, &offset); }

void C3DTransform::RotateZ(float angle) { m_pWorld->math->RotateZ(m_pMatrix, angle); }

void C3DTransform::Scale(float factor) { m_pWorld->math->Scale(m_pMatrix, factor); }

void C3DTransform::ScaleVector(C3DVector3 factors) { m_pWorld->math->ScaleVector(m_pMatrix, &factors); }

void C3DTransform::ScaleXYZ(float x, float y, float z) { m_pWorld->math->ScaleXYZ(m_pMatrix, x, y, z); }
