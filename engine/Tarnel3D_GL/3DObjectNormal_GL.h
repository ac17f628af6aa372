#pragma once
// The OpenGL mesh of normal-layout vertices (40 bytes).
#include "Tarnel3D_GL/3DObjectLayout_GL.h"

class C3DObjectNormalGL : public C3DObjectLayoutGL<VertexNormal> {
 public:
  explicit C3DObjectNormalGL(CWorldData* world) : C3DObjectLayoutGL(world) {}
};
