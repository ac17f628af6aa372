#pragma once
// The index storage of the OpenGL index objects: index count elements of T in client memory,
// zero-filled by Allocate, from which each group's glDrawElements reads. Positions past the
// storage are not written and read as kNoIndex.
#include <GL/glew.h>

#include <cstdint>

#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D_GL/3DObjectIndex_GL.h"
#include "Tarnel3D_GL/GLPrimitive.h"
#include "TarnelUtils/UtilsMemory.h"

template <typename T, GLenum kType>
class C3DObjectIndexStorageGL : public C3DObjectIndexGL {
 public:
  explicit C3DObjectIndexStorageGL(CWorldData* world) : C3DObjectIndexGL(world) {}
  ~C3DObjectIndexStorageGL() override { FreeStorage(); }

  TResult Release() override {
    const TResult result = C3DObjectIndexGL::Release();
    FreeStorage();
    return result;
  }
  void* GetIndexBuffer(uint8_t* elementSize) override {
    if (elementSize != nullptr) *elementSize = sizeof(T);
    return m_pStorage;
  }
  // Draws primitive-count primitives from the record's first index; nothing for another kind or
  // a range past the storage.
  void ApplyGroup(const DrawGroup* group) override {
    GLenum mode = 0;
    if (group == nullptr || m_pStorage == nullptr || !PrimitiveModeOf(group->primitiveKind, &mode)) return;
    const uint64_t count = IndicesForPrimitives(group->primitiveKind, group->primitiveCount);
    if (count == 0 || uint64_t{group->firstIndex} + count > m_storageCount) return;
    glDrawElements(mode, static_cast<GLsizei>(count), kType, m_pStorage + group->firstIndex);
  }
  TResult Allocate(uint32_t groups, uint32_t indices) override {
    FreeStorage();
    const TResult result = C3DObjectIndexGL::Allocate(groups, indices);
    if (Failed(result)) return result;
    m_pStorage = static_cast<T*>(MemoryCalloc(indices, sizeof(T), __FILE__, __LINE__));
    if (m_pStorage == nullptr) {
      m_pWorld->lastResult = RESULT_OUT_OF_MEMORY;
      return RESULT_OUT_OF_MEMORY;
    }
    m_storageCount = indices;
    return RESULT_OK;
  }
  void SetIndex(uint32_t position, uint32_t value) override {
    if (position < m_storageCount) m_pStorage[position] = static_cast<T>(value);
  }
  uint32_t GetIndex(uint32_t position) override { return position < m_storageCount ? m_pStorage[position] : kNoIndex; }
  uint32_t LargestIndex(uint32_t first, uint32_t count) override {
    if (uint64_t{first} + count > m_storageCount) return kNoIndex;
    uint32_t largest = 0;
    for (uint32_t position = first; position < first + count; ++position) {
      if (m_pStorage[position] > largest) largest = m_pStorage[position];
    }
    return largest;
  }

 private:
  void FreeStorage() {
    MemoryFree(m_pStorage, __FILE__, __LINE__);
    m_pStorage = nullptr;
    m_storageCount = 0;
  }

  T* m_pStorage = nullptr;
  uint32_t m_storageCount = 0;
};
