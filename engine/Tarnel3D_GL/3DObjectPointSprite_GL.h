#pragma once
// The OpenGL mesh of point-sprite vertices (16 bytes), drawn as points.
#include "Tarnel3D_GL/3DObjectLayout_GL.h"

class C3DObjectPointSpriteGL : public C3DObjectLayoutGL<VertexPointSprite> {
 public:
  explicit C3DObjectPointSpriteGL(CWorldData* world) : C3DObjectLayoutGL(world) {}
};
