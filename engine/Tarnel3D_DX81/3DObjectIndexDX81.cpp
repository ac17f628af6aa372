/*
 * Manages the device index buffer that the storage template creates, locks and fills. Init must
 * precede Allocate there, because the usage passed to buffer creation is 0 until Init sets it.
 */
#include "Tarnel3D_DX81/3DObjectIndexDX81.h"

#include "Tarnel3D_DX81/RenderDeviceDX81.h"

C3DObjectIndexDX81::~C3DObjectIndexDX81() { ReleaseBuffer(); }

void C3DObjectIndexDX81::ReleaseBuffer() {
  if (m_pIndexBuffer != nullptr) m_pIndexBuffer->Release();
  m_pIndexBuffer = nullptr;
}

TResult C3DObjectIndexDX81::Init() {
  if (Failed(C3DObjectIndex::Init())) return RESULT_FAILED;
  m_usage = platform::d3d8::D3DUSAGE_DYNAMIC;
  return RESULT_OK;
}

TResult C3DObjectIndexDX81::Release() {
  if (Failed(C3DObjectIndex::Release())) return RESULT_FAILED;
  ReleaseBuffer();
  return RESULT_OK;
}

void C3DObjectIndexDX81::ApplyGroup(const DrawGroup* group) {
  platform::d3d8::IDirect3DDevice8* device = DeviceOf(m_pWorld);
  if (group == nullptr || m_pIndexBuffer == nullptr || device == nullptr) return;
  // The device adds the base vertex to each index: with base 100, index 3 reads vertex 103.
  device->SetIndices(m_pIndexBuffer, group->baseVertex);
}

TResult C3DObjectIndexDX81::Allocate(uint32_t groups, uint32_t indices) {
  // Dropped before the base runs, so a failed Allocate leaves no buffer from the old layout.
  ReleaseBuffer();
  return Failed(C3DObjectIndex::Allocate(groups, indices)) ? RESULT_FAILED : RESULT_OK;
}

void C3DObjectIndexDX81::Unlock(uint32_t commit) {
  (void)commit;
  if (m_pIndexBuffer != nullptr) m_pIndexBuffer->Unlock();
}
