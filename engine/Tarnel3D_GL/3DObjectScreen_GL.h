#pragma once
// The OpenGL mesh of screen vertices (24 bytes), drawn with the screen projection.
#include "Tarnel3D_GL/3DObjectLayout_GL.h"

class C3DObjectScreenGL : public C3DObjectLayoutGL<VertexScreen> {
 public:
  explicit C3DObjectScreenGL(CWorldData* world) : C3DObjectLayoutGL(world) {}

  // The screen projection, then the matrix in use loaded as the model-view matrix (over a pushed
  // copy): screen meshes are placed in design pixels, without the view matrix.
  void ApplyTransform() override;
};
