#pragma once
// An index object of the recording renderer: it keeps 16-bit or 32-bit indices as its size code
// says (a 16-bit one keeps the low 16 bits of a value) and logs the groups it is asked to ready
// for drawing ("Index.ApplyGroup(base,first,count)"). Positions past the index count are ignored
// on writes and read as kNoIndex.
#include <string>

#include "Tarnel3D/3DObjectIndex.h"
#include "TarnelUtils/UtilsMemory.h"
#include "support/RecordingScript.h"

namespace test {

class RecordingObjectIndex : public C3DObjectIndex {
 public:
  explicit RecordingObjectIndex(CWorldData* world) : C3DObjectIndex(world) {}
  ~RecordingObjectIndex() override {
    Record("Index.Delete");
    MemoryFree(m_pIndices, __FILE__, __LINE__);
  }

  TResult Init() override {
    Record("Index.Init");
    return Script().indexInit;
  }
  TResult Release() override {
    Record("Index.Release");
    FreeIndices();
    return C3DObjectIndex::Release();
  }
  TResult RestoreDeviceObjects(uint32_t) override {
    Record("Index.RestoreDevice");
    return Script().restoreDevice;
  }
  TResult ReleaseDeviceObjects(uint32_t) override {
    Record("Index.ReleaseDevice");
    return Script().releaseDevice;
  }

  TResult Allocate(uint32_t groups, uint32_t indices) override {
    FreeIndices();
    if (Failed(C3DObjectIndex::Allocate(groups, indices))) return RESULT_FAILED;
    m_pIndices = MemoryCalloc(indices, ElementSize(), __FILE__, __LINE__);
    if (m_pIndices == nullptr) return RESULT_FAILED;
    m_stored = indices;
    return RESULT_OK;
  }
  void* GetIndexBuffer(uint8_t* elementSize) override {
    if (elementSize != nullptr) *elementSize = static_cast<uint8_t>(ElementSize());
    return m_pIndices;
  }
  void SetIndex(uint32_t position, uint32_t value) override {
    if (position >= m_stored) return;
    if (Is16()) {
      static_cast<uint16_t*>(m_pIndices)[position] = static_cast<uint16_t>(value);
    } else {
      static_cast<uint32_t*>(m_pIndices)[position] = value;
    }
  }
  uint32_t GetIndex(uint32_t position) override {
    if (position >= m_stored) return kNoIndex;
    return Is16() ? static_cast<uint16_t*>(m_pIndices)[position] : static_cast<uint32_t*>(m_pIndices)[position];
  }
  void ApplyGroup(const DrawGroup* group) override {
    Record("Index.ApplyGroup(" + std::to_string(group->baseVertex) + "," + std::to_string(group->firstIndex) + "," +
           std::to_string(group->indexCount) + ")");
  }

 private:
  bool Is16() const { return m_sizeCode == kIndexSize16; }
  size_t ElementSize() const { return Is16() ? sizeof(uint16_t) : sizeof(uint32_t); }
  void FreeIndices() {
    MemoryFree(m_pIndices, __FILE__, __LINE__);
    m_pIndices = nullptr;
    m_stored = 0;
  }

  void* m_pIndices = nullptr;
  uint32_t m_stored = 0;
};

}  // namespace test
