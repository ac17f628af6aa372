#pragma once
// The transform that meshes, containers and dialog frames carry: an own matrix, and the matrix in
// use, which every operation changes and the renderer draws with. The matrix in use is the own
// matrix unless an outside one was handed in.
#include "Tarnel3D/3DTypes.h"
#include "TarnelUtils/RootObject.h"

struct CWorldData;

class C3DTransform : public CRootObject {
 public:
  // The own matrix starts as the identity and is the matrix in use.
  explicit C3DTransform(CWorldData* world);
  C3DTransform(const C3DTransform&) = delete;
  C3DTransform& operator=(const C3DTransform&) = delete;

  // The outside matrix becomes the matrix in use; nothing is copied and it stays the caller's.
  virtual void SetMatrixPointer(C3DMatrix* matrix);
  // Copies matrix into the matrix in use (an outside matrix, when one is in use).
  virtual void SetMatrix(const C3DMatrix* matrix);
  virtual C3DMatrix* UseOwnMatrix();
  // The operations below change the matrix in use through the world's math object.
  virtual void Identity();
  virtual void SetPosition(C3DVector3 position);
  virtual void Move(C3DVector3 offset);
  virtual void RotateZ(float angle);
  virtual void Scale(float factor);
  virtual void ScaleVector(C3DVector3 factors);
  virtual void ScaleXYZ(float x, float y, float z);

  C3DMatrix* GetMatrix() const { return m_pMatrix; }
  CWorldData* GetWorldData() const { return m_pWorld; }

 protected:
  CWorldData* m_pWorld;
  C3DMatrix m_matrix;
  C3DMatrix* m_pMatrix;
};

constexpr C3DMatrix kIdentityMatrix = {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                                        0.0f, 0.0f, 1.0f}};
