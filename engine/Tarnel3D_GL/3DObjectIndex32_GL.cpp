/*
 * Sets the size code that matches the 32-bit elements of its storage base.
 */
#include "Tarnel3D_GL/3DObjectIndex32_GL.h"

C3DObjectIndex32GL::C3DObjectIndex32GL(CWorldData* world) : C3DObjectIndexStorageGL(world) {
  m_sizeCode = kIndexSize32;
}
