/*
 * Sets the size code that matches the 16-bit elements of its storage base.
 */
#include "Tarnel3D_GL/3DObjectIndex16_GL.h"

C3DObjectIndex16GL::C3DObjectIndex16GL(CWorldData* world) : C3DObjectIndexStorageGL(world) {
  m_sizeCode = kIndexSize16;
}
