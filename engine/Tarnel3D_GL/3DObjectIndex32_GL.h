#pragma once
// The OpenGL index object of 32-bit indices (size code 2).
#include "Tarnel3D_GL/3DObjectIndexStorage_GL.h"

class C3DObjectIndex32GL : public C3DObjectIndexStorageGL<uint32_t, GL_UNSIGNED_INT> {
 public:
  explicit C3DObjectIndex32GL(CWorldData* world);
};
