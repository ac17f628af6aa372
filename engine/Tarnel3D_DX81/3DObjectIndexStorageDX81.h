#pragma once
// The index buffers of the Direct3D index objects: index count elements of T in a buffer of the
// given format, read and written through the pointer a Lock gives until Unlock. Positions past
// the buffer, or any position while unlocked, are not written and read as kNoIndex.
#include <cstdint>

#include "Tarnel3D_DX81/3DObjectIndexDX81.h"
#include "Tarnel3D_DX81/RenderDeviceDX81.h"

template <typename T, platform::d3d8::D3DFORMAT kFormat>
class C3DObjectIndexStorageDX81 : public C3DObjectIndexDX81 {
 public:
  explicit C3DObjectIndexStorageDX81(CWorldData* world) : C3DObjectIndexDX81(world) {}

  TResult Release() override {
    m_pLocked = nullptr;
    return C3DObjectIndexDX81::Release();
  }
  // Null while unlocked; the element size is written either way.
  void* GetIndexBuffer(uint8_t* elementSize) override {
    if (elementSize != nullptr) *elementSize = sizeof(T);
    return m_pLocked;
  }
  TResult Allocate(uint32_t groups, uint32_t indices) override {
    m_pLocked = nullptr;
    if (Failed(C3DObjectIndexDX81::Allocate(groups, indices))) return RESULT_FAILED;
    platform::d3d8::IDirect3DDevice8* device = DeviceOf(m_pWorld);
    const uint64_t length = uint64_t{indices} * sizeof(T);
    if (device == nullptr || length > UINT32_MAX) return RESULT_FAILED;
    if (device->CreateIndexBuffer(static_cast<uint32_t>(length), m_usage, kFormat, platform::d3d8::D3DPOOL_SYSTEMMEM,
                                  &m_pIndexBuffer) < 0) {
      m_pIndexBuffer = nullptr;
      return RESULT_FAILED;
    }
    return RESULT_OK;
  }
  // The whole buffer; a second Lock before Unlock keeps the first.
  void Lock() override {
    if (m_pIndexBuffer == nullptr || m_pLocked != nullptr) return;
    uint8_t* data = nullptr;
    if (m_pIndexBuffer->Lock(0, 0, &data, 0) >= 0) m_pLocked = reinterpret_cast<T*>(data);
  }
  void SetIndex(uint32_t position, uint32_t value) override {
    if (m_pLocked != nullptr && position < m_indexCount) m_pLocked[position] = static_cast<T>(value);
  }
  uint32_t GetIndex(uint32_t position) override {
    return m_pLocked != nullptr && position < m_indexCount ? m_pLocked[position] : kNoIndex;
  }
  void Unlock(uint32_t commit) override {
    if (m_pLocked == nullptr) return;
    C3DObjectIndexDX81::Unlock(commit);
    m_pLocked = nullptr;
  }

 private:
  T* m_pLocked = nullptr;
};
