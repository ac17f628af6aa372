/*
 * Sets the size code to match the uint16_t elements of the storage base.
 */
#include "Tarnel3D_DX81/3DObjectIndex16DX81.h"

C3DObjectIndex16DX81::C3DObjectIndex16DX81(CWorldData* world) : C3DObjectIndexStorageDX81(world) {
  m_sizeCode = kIndexSize16;
}
