#pragma once
// The Direct3D index object: the base's counts and groups plus a dynamic index buffer in system
// memory, which survives a device reset. The 16-bit and 32-bit classes create and fill it.
#include <cstdint>

#include "Tarnel3D/3DObjectIndex.h"
#include "platform/d3d8/D3D8.h"

class C3DObjectIndexDX81 : public C3DObjectIndex {
 public:
  explicit C3DObjectIndexDX81(CWorldData* world) : C3DObjectIndex(world) {}
  ~C3DObjectIndexDX81() override;

  TResult Init() override;
  // The base, then the buffer.
  TResult Release() override;
  // Binds the buffer with the record's base vertex, so group-relative indices reach the group's
  // own vertices; nothing without a buffer or a record.
  void ApplyGroup(const DrawGroup* group) override;
  // Drops the old buffer, then the base's table and counts.
  TResult Allocate(uint32_t groups, uint32_t indices) override;
  void Unlock(uint32_t commit) override;

  platform::d3d8::IDirect3DIndexBuffer8* GetDeviceBuffer() const { return m_pIndexBuffer; }

 protected:
  void ReleaseBuffer();

  platform::d3d8::IDirect3DIndexBuffer8* m_pIndexBuffer = nullptr;
  uint32_t m_usage = 0;
};
