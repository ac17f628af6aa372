/*
 * Holds an editable model as parallel heap arrays, some indexed by vertex, some by group and one
 * by index position, and loads, builds, saves and measures it. Loading picks a reader by file
 * extension; the .3dx paths open a stream and pass it to ReadFromStream. A model built by hand
 * goes through Allocate, AddGroups and AddVertex, and then needs FinalizeGroups, which places the
 * groups and writes the indices. The methods share m_pData, null while there is no model, and
 * m_vertexCapacity, the room in the vertex arrays, which may exceed the vertex count.
 */
#include "Tarnel3D/3DObjectRaw.h"

#include <cfloat>
#include <initializer_list>

#include "Tarnel3D/3DCreateModifier.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/ObjImport.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsString.h"
#include "TarnelUtils/UtilsStream_File.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "TarnelUtils/UtilsStream_Packer.h"

namespace {

// A count of 0 succeeds and leaves the pointer untouched, so callers pass one that is already
// null.
template <typename T>
bool AllocateArray(T** array, uint64_t count) {
  if (count == 0) return true;
  *array = static_cast<T*>(MemoryCalloc(static_cast<size_t>(count), sizeof(T), __FILE__, __LINE__));
  return *array != nullptr;
}

// Without zeroing, for an array whose every entry the caller writes.
template <typename T>
bool AllocateUnzeroed(T** array, uint64_t count) {
  if (count == 0) return true;
  // Keeps the byte size from wrapping, which would give a block far smaller than the count
  // promises.
  if (count > SIZE_MAX / sizeof(T)) return false;
  *array = static_cast<T*>(MemoryAlloc(static_cast<size_t>(count * sizeof(T)), __FILE__, __LINE__));
  return *array != nullptr;
}

// Lets the caller choose per array whether the entries start as zero or with undefined contents.
template <typename T>
bool AllocateArray(T** array, uint64_t count, bool zeroed) {
  return zeroed ? AllocateArray(array, count) : AllocateUnzeroed(array, count);
}

// Grows an array from oldCount to newCount entries; the new ones are zero.
template <typename T>
bool GrowArray(T** array, uint64_t oldCount, uint64_t newCount) {
  if (newCount > SIZE_MAX / sizeof(T)) return false;
  T* grown = static_cast<T*>(MemoryRealloc(*array, static_cast<size_t>(newCount * sizeof(T)), __FILE__, __LINE__));
  // The old pointer stays in place on failure, so the model still refers to its previous block.
  if (grown == nullptr) return false;
  for (uint64_t i = oldCount; i < newCount; ++i) grown[i] = T{};
  *array = grown;
  return true;
}

// Inside C3DObjectRaw the plain name Free means the member, so the methods there call this one as
// ::Free.
void Free(void* block) { MemoryFree(block, __FILE__, __LINE__); }

// The extension is compared with its dot and without regard to case, so "A.3DX" matches ".3dx". A
// null name matches nothing.
bool HasExtension(const char16_t* name, const char16_t* extension) {
  return name != nullptr && StringCompareNoCase(GetFileExtension(name), extension) == RESULT_OK;
}

void SetIdentity(C3DMatrix* matrix) {
  // Entries 0, 5, 10 and 15 are the diagonal of a 4 by 4 matrix.
  for (int i = 0; i < 16; ++i) matrix->m[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

// The first point sets both corners; every further one widens them.
void Widen(const C3DVector3& point, bool* seen, C3DVector3* minimum, C3DVector3* maximum) {
  if (!*seen) {
    *minimum = point;
    *maximum = point;
    *seen = true;
    return;
  }
  if (point.x < minimum->x) minimum->x = point.x;
  if (point.y < minimum->y) minimum->y = point.y;
  if (point.z < minimum->z) minimum->z = point.z;
  if (point.x > maximum->x) maximum->x = point.x;
  if (point.y > maximum->y) maximum->y = point.y;
  if (point.z > maximum->z) maximum->z = point.z;
}

void EmptyBox(C3DVector3* minimum, C3DVector3* maximum) {
  *minimum = C3DVector3(FLT_MAX, FLT_MAX, FLT_MAX);
  *maximum = C3DVector3(FLT_MIN, FLT_MIN, FLT_MIN);
}

// Runs read on a stream that is opened first and closed on every path.
template <typename Stream, typename Read>
TResult WithStream(Stream& stream, Read read) {
  // If opening fails, read does not run and Close is not called.
  if (Failed(stream.Open())) return RESULT_FAILED;
  const TResult result = read(&stream);
  stream.Close();
  return result;
}

}  // namespace

// Records the failure in the world as well as returning it, so callers can write return
// OutOfMemory().
TResult C3DObjectRaw::OutOfMemory() {
  m_pWorld->lastResult = RESULT_OUT_OF_MEMORY;
  return RESULT_OUT_OF_MEMORY;
}

TResult C3DObjectRaw::Allocate(uint32_t groups, uint32_t vertices, uint32_t indices) {
  return AllocateFilled(groups, vertices, indices, 0);
}

// Replaces any model held before. A bit set in filled promises that the caller will write every
// entry of that array, which is then left unzeroed; the arrays indexed by group are zeroed
// regardless.
TResult C3DObjectRaw::AllocateFilled(uint32_t groups, uint32_t vertices, uint32_t indices, uint32_t filled) {
  const auto zeroed = [filled](uint32_t mark) { return (filled & mark) == 0; };
  Free();
  RawModelData* data = static_cast<RawModelData*>(MemoryCalloc(1, sizeof(RawModelData), __FILE__, __LINE__));
  if (data == nullptr) return OutOfMemory();
  // Stored before the arrays exist, so that Free can release a model whose allocation stopped half
  // way. The zeroed record keeps the pointers not yet reached null and the counts at 0.
  m_pData = data;
  SetIdentity(&data->matrix);
  const bool made = AllocateArray(&data->indices, indices, zeroed(kRawFilledIndices)) &&
                    AllocateArray(&data->positions, vertices, zeroed(kModelPositions)) &&
                    AllocateArray(&data->diffuse, vertices, zeroed(kModelDiffuse)) &&
                    AllocateArray(&data->specular, vertices, zeroed(kModelSpecular)) &&
                    AllocateArray(&data->texCoords, vertices, zeroed(kModelTexCoords)) &&
                    AllocateArray(&data->normals, vertices, zeroed(kModelNormals)) &&
                    AllocateArray(&data->groups, groups) && AllocateArray(&data->extras, groups) &&
                    AllocateArray(&data->groupNames, groups) && AllocateArray(&data->textureNames, groups) &&
                    AllocateArray(&data->textureFlags, groups) && AllocateArray(&data->textureKeys, groups) &&
                    AllocateArray(&data->materials, groups);
  if (!made) return OutOfMemory();
  // The counts describe the arrays only once they all exist.
  data->indexCount = indices;
  data->vertexCount = vertices;
  data->groupCount = groups;
  m_vertexCapacity = vertices;
  // A zeroed material is not the default one, so each entry is set explicitly.
  for (uint32_t g = 0; g < groups; ++g) data->materials[g] = kDefaultMaterial;
  return RESULT_OK;
}

TResult C3DObjectRaw::Free() {
  RawModelData* data = m_pData;
  if (data == nullptr) return RESULT_OK;
  // The modifiers are released before their table and while groupCount is still readable, since
  // the table has kModifierKindCount slots for each group.
  if (data->modifiers != nullptr) {
    ReleaseModifiers(data->modifiers, uint64_t{data->groupCount} * kModifierKindCount);
    ::Free(data->modifiers);
  }
  for (void* block : {static_cast<void*>(data->indices), static_cast<void*>(data->positions),
                      static_cast<void*>(data->diffuse), static_cast<void*>(data->specular),
                      static_cast<void*>(data->texCoords), static_cast<void*>(data->normals),
                      static_cast<void*>(data->groups), static_cast<void*>(data->materials),
                      static_cast<void*>(data->extras), static_cast<void*>(data->groupNames),
                      static_cast<void*>(data->textureNames), static_cast<void*>(data->textureFlags),
                      static_cast<void*>(data->textureKeys)}) {
    ::Free(block);
  }
  ::Free(data);
  // Makes a second call return at once, and lets the other methods see that there is no model.
  m_pData = nullptr;
  m_vertexCapacity = 0;
  return RESULT_OK;
}

TResult C3DObjectRaw::AllocateModifierTable() {
  if (m_pData == nullptr) return RESULT_FAILED;
  const uint64_t entries = uint64_t{m_pData->groupCount} * kModifierKindCount;
  C3DObjectModifier** table = nullptr;
  // At least one entry is requested because AllocateArray leaves the pointer null for a count of
  // 0, and a null table means the model has none. The old table goes only after the new one
  // exists, so running out of memory keeps it.
  if (!AllocateArray(&table, entries != 0 ? entries : 1)) return OutOfMemory();
  if (m_pData->modifiers != nullptr) {
    ReleaseModifiers(m_pData->modifiers, entries);
    ::Free(m_pData->modifiers);
  }
  m_pData->modifiers = table;
  return RESULT_OK;
}

// The name serves only to check the extension; the content comes from data and size.
TResult C3DObjectRaw::LoadFromMemory(const void* data, uint64_t size, const char16_t* name) {
  if (!HasExtension(name, u".3dx")) return RESULT_FAILED;
  CUtilsStream_Memory stream(kStreamRead, data, size);
  return WithStream(stream, [this](CUtilsStream* s) { return ReadFromStream(s); });
}

TResult C3DObjectRaw::LoadFromPacker(PackerEntry* entry) {
  if (entry == nullptr || !HasExtension(entry->entryName, u".3dx")) return RESULT_FAILED;
  CUtilsStream_Packer stream(kStreamRead, entry);
  return WithStream(stream, [this](CUtilsStream* s) { return ReadFromStream(s); });
}

// An .obj path goes to the importer, which gets the path itself rather than an open stream.
TResult C3DObjectRaw::LoadFromFile(const char16_t* path) {
  if (HasExtension(path, u".obj")) return ImportObj(this, path);
  if (!HasExtension(path, u".3dx")) return RESULT_FAILED;
  CUtilsStream_File stream(kStreamRead, path);
  return WithStream(stream, [this](CUtilsStream* s) { return ReadFromStream(s); });
}

TResult C3DObjectRaw::SaveToFile(const char16_t* path, uint32_t contentFlags) {
  // Checked before the stream is opened, so a refused call does not open the file for writing.
  if (!HasExtension(path, u".3dx") || m_pData == nullptr) return RESULT_FAILED;
  CUtilsStream_File stream(kStreamWrite, path);
  return WithStream(stream, [this, contentFlags](CUtilsStream* s) { return WriteToStream(s, contentFlags); });
}

// Appends count groups with the same settings and name. They start with no vertices or indices,
// and their texture flags and keys are zero. The name must not point into this model's own arrays,
// which can move while growing.
TResult C3DObjectRaw::AddGroups(uint32_t count, int32_t kind, int32_t cull, uint32_t extra0, uint32_t extra1,
                                uint32_t extra2, const char* name) {
  RawModelData* data = m_pData;
  if (data == nullptr) return RESULT_FAILED;
  if (count == 0) return RESULT_OK;
  const uint64_t oldCount = data->groupCount;
  const uint64_t newCount = oldCount + count;
  if (newCount > UINT32_MAX) return RESULT_FAILED;
  // Each array is replaced as soon as it has grown. If a later one fails, the earlier ones are
  // merely longer than needed, because groupCount still has the old value. The modifier table
  // grows by kModifierKindCount slots per group, and only if there is one.
  const bool grown =
      GrowArray(&data->groups, oldCount, newCount) && GrowArray(&data->materials, oldCount, newCount) &&
      GrowArray(&data->extras, oldCount, newCount) && GrowArray(&data->groupNames, oldCount, newCount) &&
      GrowArray(&data->textureNames, oldCount, newCount) && GrowArray(&data->textureFlags, oldCount, newCount) &&
      GrowArray(&data->textureKeys, oldCount, newCount) &&
      (data->modifiers == nullptr ||
       GrowArray(&data->modifiers, oldCount * kModifierKindCount, newCount * kModifierKindCount));
  if (!grown) return OutOfMemory();
  for (uint64_t g = oldCount; g < newCount; ++g) {
    data->groups[g].primitiveKind = kind;
    data->groups[g].cullMode = cull;
    data->extras[g] = GroupExtra{{extra0, extra1, extra2}};
    SetRawName(&data->groupNames[g], name, kRawNameBytes);
    data->materials[g] = kDefaultMaterial;
  }
  data->groupCount = static_cast<uint32_t>(newCount);
  return RESULT_OK;
}

// Grows by a single step, which suffices because AddVertex asks for just one more than the current
// count: from a capacity of 64, a request for 65 gives 128.
TResult C3DObjectRaw::ReserveVertices(uint64_t count) {
  if (count <= m_vertexCapacity) return RESULT_OK;
  RawModelData* data = m_pData;
  // Doubling keeps a model built vertex by vertex linear in its size.
  uint64_t capacity = m_vertexCapacity < 64 ? 64 : uint64_t{m_vertexCapacity} * 2;
  if (capacity > UINT32_MAX) capacity = UINT32_MAX;
  // Only the entries in use are kept; everything after them is zeroed, including spare room from
  // an earlier growth.
  const uint64_t used = data->vertexCount;
  const bool grown = GrowArray(&data->positions, used, capacity) && GrowArray(&data->diffuse, used, capacity) &&
                     GrowArray(&data->specular, used, capacity) && GrowArray(&data->texCoords, used, capacity) &&
                     GrowArray(&data->normals, used, capacity);
  if (!grown) return OutOfMemory();
  // Raised only after all five arrays have grown, so after a failure it still states a size that
  // each of them has.
  m_vertexCapacity = static_cast<uint32_t>(capacity);
  return RESULT_OK;
}

// Appends to the end of the vertex arrays and only raises the counts of the group. Vertices must
// therefore arrive in group order, all of group 0 before group 1, because FinalizeGroups derives
// each group's place from the counts. No index is written here.
TResult C3DObjectRaw::AddVertex(uint32_t group, float x, float y, float z, uint32_t diffuse, float u, float v,
                                float nx, float ny, float nz, uint32_t specular) {
  RawModelData* data = m_pData;
  // Refusing at UINT32_MAX keeps the counters below from wrapping to 0.
  if (data == nullptr || group >= data->groupCount || data->vertexCount == UINT32_MAX ||
      data->indexCount == UINT32_MAX) {
    return RESULT_FAILED;
  }
  const TResult reserved = ReserveVertices(uint64_t{data->vertexCount} + 1);
  if (Failed(reserved)) return reserved;
  const uint32_t vertex = data->vertexCount;
  data->positions[vertex] = C3DVector3(x, y, z);
  data->diffuse[vertex] = diffuse;
  data->specular[vertex] = specular;
  data->texCoords[vertex] = C3DVector2{u, v};
  data->normals[vertex] = C3DVector3(nx, ny, nz);
  ++data->groups[group].vertexCount;
  ++data->groups[group].indexCount;
  ++data->vertexCount;
  ++data->indexCount;
  return RESULT_OK;
}

TResult C3DObjectRaw::SetGroupTexture(uint32_t group, const char* name, uint32_t flags, uint32_t key) {
  RawModelData* data = m_pData;
  if (data == nullptr || group >= data->groupCount) return RESULT_FAILED;
  SetRawName(&data->textureNames[group], name, kRawNameBytes);
  data->textureFlags[group] = flags;
  data->textureKeys[group] = key;
  return RESULT_OK;
}

// Lays the groups out one after another by their counts. Groups of 3 and 6 vertices, with as many
// indices, get baseVertex 0 and 3 and firstIndex 0 and 3.
TResult C3DObjectRaw::FinalizeGroups() {
  RawModelData* data = m_pData;
  if (data == nullptr) return RESULT_FAILED;
  uint64_t vertices = 0;
  uint64_t indices = 0;
  for (uint32_t g = 0; g < data->groupCount; ++g) {
    DrawGroup& group = data->groups[g];
    // The primitive count is derived only for kinds in this range; a group of another kind keeps
    // the count it has.
    if (group.primitiveKind >= kPrimitiveTriangleStrip && group.primitiveKind <= kPrimitivePointList) {
      group.primitiveCount = PrimitiveCountFromIndices(group.primitiveKind, group.indexCount);
    }
    group.id = static_cast<int32_t>(g);
    group.materialId = static_cast<int32_t>(g);
    group.baseVertex = static_cast<uint32_t>(vertices);
    group.firstIndex = static_cast<uint32_t>(indices);
    vertices += group.vertexCount;
    indices += group.indexCount;
    // Keeps each group inside the model's totals, so the index writes further down stay within the
    // array and the casts in the next round lose nothing.
    if (vertices > data->vertexCount || indices > data->indexCount) return RESULT_FAILED;
  }
  // AddVertex raises indexCount without growing this array, so it gets its full size here.
  uint32_t* resized = static_cast<uint32_t*>(
      MemoryRealloc(data->indices, static_cast<size_t>(data->indexCount) * sizeof(uint32_t), __FILE__, __LINE__));
  if (resized == nullptr) return OutOfMemory();
  data->indices = resized;
  for (uint32_t g = 0; g < data->groupCount; ++g) {
    const DrawGroup& group = data->groups[g];
    // Numbers restart at 0 in each group because they are relative to its baseVertex, so every
    // index names its own vertex in the order added.
    for (uint32_t k = 0; k < group.indexCount; ++k) resized[group.firstIndex + k] = k;
  }
  return RESULT_OK;
}

// Copies a group with its indices resolved, one new vertex per index: a quad of 4 vertices and 6
// indices arrives as 6 vertices. The new group has no place in the arrays until FinalizeGroups
// runs. A failure during the copying leaves the group with the vertices added so far.
TResult C3DObjectRaw::AppendGroupFrom(uint32_t group, C3DObjectRaw* other) {
  if (m_pData == nullptr || other == nullptr || other->m_pData == nullptr || group >= other->m_pData->groupCount) {
    return RESULT_FAILED;
  }
  // Copies first: other may be this model, whose arrays move as they grow.
  const DrawGroup source = other->m_pData->groups[group];
  const GroupExtra extra = other->m_pData->extras[group];
  const RawName name = other->m_pData->groupNames[group];
  const RawName texture = other->m_pData->textureNames[group];
  const uint32_t flags = other->m_pData->textureFlags[group];
  const uint32_t key = other->m_pData->textureKeys[group];
  // Tested before AddGroups, so a source range outside the index array leaves this model
  // unchanged.
  if (uint64_t{source.firstIndex} + source.indexCount > other->m_pData->indexCount) return RESULT_FAILED;
  TResult result = AddGroups(1, source.primitiveKind, source.cullMode, extra.words[0], extra.words[1], extra.words[2],
                             name.text);
  if (Failed(result)) return result;
  const uint32_t target = m_pData->groupCount - 1;
  for (uint32_t i = 0; i < source.indexCount; ++i) {
    // Looked up again in every round, and the values are copied before AddVertex, because that
    // call may move these very arrays when other is this model.
    const RawModelData& from = *other->m_pData;
    const uint64_t vertex = uint64_t{source.baseVertex} + from.indices[source.firstIndex + i];
    if (vertex >= from.vertexCount) return RESULT_FAILED;
    const C3DVector3 position = from.positions[vertex];
    const C3DVector2 uv = from.texCoords[vertex];
    const C3DVector3 normal = from.normals[vertex];
    result = AddVertex(target, position.x, position.y, position.z, from.diffuse[vertex], uv.x, uv.y, normal.x,
                       normal.y, normal.z, from.specular[vertex]);
    if (Failed(result)) return result;
  }
  return SetGroupTexture(target, texture.text, flags, key);
}

// Without a model or vertices the corners stay as EmptyBox sets them, with the minimum above the
// maximum.
void C3DObjectRaw::GetBoundingBox(C3DVector3* minimum, C3DVector3* maximum) {
  EmptyBox(minimum, maximum);
  bool seen = false;
  for (uint32_t v = 0; m_pData != nullptr && v < m_pData->vertexCount; ++v) {
    Widen(m_pData->positions[v], &seen, minimum, maximum);
  }
}

// Covers the vertices that the group's indices name, so it needs the index array filled by a load
// or by FinalizeGroups.
void C3DObjectRaw::GetGroupBoundingBox(uint32_t group, C3DVector3* minimum, C3DVector3* maximum) {
  EmptyBox(minimum, maximum);
  const RawModelData* data = m_pData;
  if (data == nullptr || group >= data->groupCount) return;
  // The group's id selects the record that is measured: if group 0 has id 2, the bounds are those
  // of record 2. After FinalizeGroups each group refers to itself.
  const int32_t drawn = data->groups[group].id;
  if (drawn < 0 || static_cast<uint32_t>(drawn) >= data->groupCount) return;
  const DrawGroup& record = data->groups[drawn];
  bool seen = false;
  // The end is computed in 64 bits and the walk also stops at indexCount, so a range reaching past
  // the array is cut short.
  for (uint64_t p = record.firstIndex; p < uint64_t{record.firstIndex} + record.indexCount && p < data->indexCount;
       ++p) {
    const uint64_t vertex = uint64_t{record.baseVertex} + data->indices[p];
    if (vertex < data->vertexCount) Widen(data->positions[vertex], &seen, minimum, maximum);
  }
}
