/*
 * Keeps the table of draw groups that goes with a mesh's index list: where each group's vertices
 * and indices start, how many there are and how they are drawn. Allocate makes a zeroed table,
 * SetGroup fills single records, and GetGroup is the bounds check that both reading and writing
 * pass through. The index values are not held here: the filling methods hand them to SetIndex, and
 * GetIndexBuffer has no buffer to give. Until Allocate has succeeded, SetGroup does nothing.
 */
#include "Tarnel3D/3DObjectIndex.h"

#include "TarnelUtils/UtilsMemory.h"

C3DObjectIndex::~C3DObjectIndex() { FreeGroups(); }

// Clearing the pointer keeps the destructor from freeing the same table again after Release.
void C3DObjectIndex::FreeGroups() {
  MemoryFree(m_pGroups, __FILE__, __LINE__);
  m_pGroups = nullptr;
  m_groupCount = 0;
}

TResult C3DObjectIndex::Release() {
  FreeGroups();
  return RESULT_OK;
}

void* C3DObjectIndex::GetIndexBuffer(uint8_t* elementSize) {
  if (elementSize != nullptr) *elementSize = 0;
  return nullptr;
}

TResult C3DObjectIndex::Allocate(uint32_t groups, uint32_t indices) {
  // A second Allocate must not lose the first table, and the counts always describe the table
  // that is there.
  FreeGroups();
  m_indexCount = indices;
  m_pGroups = static_cast<DrawGroup*>(MemoryCalloc(groups, sizeof(DrawGroup), __FILE__, __LINE__));
  if (m_pGroups == nullptr) return RESULT_FAILED;
  m_groupCount = groups;
  return RESULT_OK;
}

DrawGroup* C3DObjectIndex::GetGroup(uint32_t group) {
  return m_pGroups != nullptr && group < m_groupCount ? &m_pGroups[group] : nullptr;
}

// The result is the cull mode only when the group exists and cullMode was asked for; otherwise it
// is the group number. For a missing group the outputs stay unwritten.
int32_t C3DObjectIndex::GetGroupFields(uint32_t group, uint32_t* baseVertex, uint32_t* vertexCount,
                                       uint32_t* firstIndex, uint32_t* indexCount, uint32_t* primitiveCount,
                                       int32_t* primitiveKind, int32_t* cullMode, int32_t* id, int32_t* materialId) {
  const DrawGroup* record = GetGroup(group);
  if (record == nullptr) return static_cast<int32_t>(group);
  if (baseVertex != nullptr) *baseVertex = record->baseVertex;
  if (vertexCount != nullptr) *vertexCount = record->vertexCount;
  if (firstIndex != nullptr) *firstIndex = record->firstIndex;
  if (indexCount != nullptr) *indexCount = record->indexCount;
  if (primitiveCount != nullptr) *primitiveCount = record->primitiveCount;
  if (primitiveKind != nullptr) *primitiveKind = record->primitiveKind;
  if (id != nullptr) *id = record->id;
  if (materialId != nullptr) *materialId = record->materialId;
  if (cullMode == nullptr) return static_cast<int32_t>(group);
  *cullMode = record->cullMode;
  return record->cullMode;
}

uint32_t C3DObjectIndex::SetIndicesSequential() {
  for (uint32_t position = 0; position < m_indexCount; ++position) SetIndex(position, position);
  return m_indexCount;
}

// Positions start at first but values start at 0: first 6 and count 3 put 0, 1, 2 at positions 6,
// 7, 8 and return 9, the next free position.
uint32_t C3DObjectIndex::SetIndicesRange(uint32_t first, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) SetIndex(first + i, i);
  return first + count;
}

void C3DObjectIndex::SetGroup(uint32_t group, uint32_t baseVertex, uint32_t vertexCount, uint32_t firstIndex,
                              uint32_t indexCount, uint32_t primitiveCount, int32_t primitiveKind, int32_t cullMode,
                              int32_t id) {
  DrawGroup* record = GetGroup(group);
  if (record == nullptr) return;
  // An id of -1 stands for the group's own number. The record's materialId is not written here and
  // keeps its value.
  record->id = id == -1 ? static_cast<int32_t>(group) : id;
  record->baseVertex = baseVertex;
  record->vertexCount = vertexCount;
  record->firstIndex = firstIndex;
  record->indexCount = indexCount;
  record->primitiveCount = primitiveCount;
  record->primitiveKind = primitiveKind;
  record->cullMode = cullMode;
}
