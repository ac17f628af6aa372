/*
 * Sets the size code to match the uint32_t elements of the storage base.
 */
#include "Tarnel3D_DX81/3DObjectIndex32DX81.h"

C3DObjectIndex32DX81::C3DObjectIndex32DX81(CWorldData* world) : C3DObjectIndexStorageDX81(world) {
  m_sizeCode = kIndexSize32;
}
