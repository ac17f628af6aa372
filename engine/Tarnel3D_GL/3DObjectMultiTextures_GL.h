#pragma once
// The OpenGL mesh of multi-texture vertices (48 bytes): two coordinate sets.
#include "Tarnel3D_GL/3DObjectLayout_GL.h"

class C3DObjectMultiTexturesGL : public C3DObjectLayoutGL<VertexMultiTexture> {
 public:
  explicit C3DObjectMultiTexturesGL(CWorldData* world) : C3DObjectLayoutGL(world) {}
};
