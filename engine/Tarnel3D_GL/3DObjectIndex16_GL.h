#pragma once
// The OpenGL index object of 16-bit indices (size code 1): a value keeps its low 16 bits.
#include "Tarnel3D_GL/3DObjectIndexStorage_GL.h"

class C3DObjectIndex16GL : public C3DObjectIndexStorageGL<uint16_t, GL_UNSIGNED_SHORT> {
 public:
  explicit C3DObjectIndex16GL(CWorldData* world);
};
