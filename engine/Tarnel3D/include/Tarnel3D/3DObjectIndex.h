#pragma once
// The renderer-neutral index object of a mesh: the counts and the table of draw groups. The
// renderer's 16-bit and 32-bit classes keep the index data and hand it to their device. The
// renderer makes, lists and deletes index objects; a mesh makes its own in Create.
#include <cstdint>

#include "Tarnel3D/DefaultRoutines.h"
#include "Tarnel3D/DrawGroup.h"
#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

struct CWorldData;

// Size codes of the indices.
constexpr uint32_t kIndexSize16 = 1;
constexpr uint32_t kIndexSize32 = 2;

// What GetIndex answers for a position without storage.
constexpr uint32_t kNoIndex = 0xFFFFFFFF;

class C3DObjectIndex : public CRootObject {
 public:
  explicit C3DObjectIndex(CWorldData* world) : m_pWorld(world) {}
  ~C3DObjectIndex() override;
  C3DObjectIndex(const C3DObjectIndex&) = delete;
  C3DObjectIndex& operator=(const C3DObjectIndex&) = delete;

  // Runs once the size code is stored; a failure leaves the object to be released and deleted.
  virtual TResult Init() { return RESULT_OK; }
  // Frees the group table.
  virtual TResult Release();
  // Writes the element size (2 or 4 bytes) and returns the index data; the base has none.
  virtual void* GetIndexBuffer(uint8_t* elementSize);
  // Readies the record's indices for drawing.
  virtual void ApplyGroup(const DrawGroup* group) { (void)group; }
  // Stores the counts and a zero-filled group table (every record's id 0 until SetGroup runs);
  // RESULT_FAILED, with no groups, when the table cannot be had.
  virtual TResult Allocate(uint32_t groups, uint32_t indices);
  // Indices are read and written only between Lock and Unlock.
  virtual void Lock() {}
  virtual void SetIndex(uint32_t position, uint32_t value) { (void)position, (void)value; }
  virtual uint32_t GetIndex(uint32_t position) {
    (void)position;
    return kNoIndex;
  }
  virtual void Unlock(uint32_t commit) { (void)commit; }
  // Record number group; null past the table.
  virtual DrawGroup* GetGroup(uint32_t group);
  // Writes each field of record number group to the output given (null outputs are skipped) and
  // answers the cull mode when that output is given, else the group number. A group past the
  // table writes nothing.
  virtual int32_t GetGroupFields(uint32_t group, uint32_t* baseVertex, uint32_t* vertexCount, uint32_t* firstIndex,
                                 uint32_t* indexCount, uint32_t* primitiveCount, int32_t* primitiveKind,
                                 int32_t* cullMode, int32_t* id, int32_t* materialId);
  virtual TResult RestoreDeviceObjects(uint32_t recreate) { return ReturnZeroArg(recreate); }
  virtual TResult ReleaseDeviceObjects(uint32_t recreate) { return ReturnZeroArg(recreate); }

  // SetIndex (i, i) for every position; returns the index count.
  uint32_t SetIndicesSequential();
  // SetIndex (first + i, i) for i below count: the group-relative indices of a group whose
  // vertices follow one another. Returns first + count, the next group's first index.
  uint32_t SetIndicesRange(uint32_t first, uint32_t count);
  // Writes the eight words of record number group, the material id aside; id -1 stores the group
  // number itself. Nothing happens for a group past the table.
  void SetGroup(uint32_t group, uint32_t baseVertex, uint32_t vertexCount, uint32_t firstIndex, uint32_t indexCount,
                uint32_t primitiveCount, int32_t primitiveKind, int32_t cullMode, int32_t id);

  void SetSizeCode(uint32_t sizeCode) { m_sizeCode = sizeCode; }
  uint32_t GetSizeCode() const { return m_sizeCode; }
  uint32_t GetGroupCount() const { return m_groupCount; }
  uint32_t GetIndexCount() const { return m_indexCount; }

 protected:
  CWorldData* m_pWorld;
  uint32_t m_sizeCode = 0;
  DrawGroup* m_pGroups = nullptr;
  uint32_t m_groupCount = 0;
  uint32_t m_indexCount = 0;

 private:
  void FreeGroups();
};
