/*
 * Animates the vertices of one group of a target mesh, where each key holds a full set of triangle
 * corners, either positions or texture coordinates. Keys come from SetKeyData or Load; Apply then
 * advances the time, checks that the keys fit the group, and writes each corner to the vertex its
 * index names. The object owns the key array and the triangle array of each key. The key count
 * says how many of those arrays there are, so keys must be freed before it changes.
 */
#include "Tarnel3D/3DObjectModifierVertex.h"

#include <type_traits>

#include "3DRecordIO.h"
#include "Tarnel3D/3DModelValidator.h"
#include "Tarnel3D/3DModifierMath.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DObjectIndex.h"
#include "TarnelUtils/UtilsMemory.h"

namespace {

// Writes the three corners of one triangle, interpolated by fraction towards next where the kind
// interpolates; a corner whose vertex lies past the target's vertices is skipped.
void WriteCorners(C3DObject* target, const uint64_t vertices[3], const ModifierPositionTriangle& current,
                  const ModifierPositionTriangle& next, float fraction) {
  for (int k = 0; k < 3; ++k) {
    if (vertices[k] >= target->GetVertexCount()) continue;
    // A corner takes three floats, so corner 2 starts at element 6.
    const float* from = &current.corners[3 * k];
    const float* to = &next.corners[3 * k];
    target->SetVertexPosition(static_cast<uint32_t>(vertices[k]), Interpolate(from[0], to[0], fraction),
                              Interpolate(from[1], to[1], fraction), Interpolate(from[2], to[2], fraction));
  }
}

// Texture coordinates are not blended: the current key's values hold until the next key is
// reached, so the next key and the fraction go unused.
void WriteCorners(C3DObject* target, const uint64_t vertices[3], const ModifierUVTriangle& current,
                  const ModifierUVTriangle&, float) {
  for (int k = 0; k < 3; ++k) {
    if (vertices[k] >= target->GetVertexCount()) continue;
    target->SetVertexUV(static_cast<uint32_t>(vertices[k]), current.corners[2 * k], current.corners[2 * k + 1]);
  }
}

}  // namespace

// Each key's triangles are freed before the array that points to them. The loop relies on
// m_keyCount still being the count of these keys.
template <typename Triangle>
void C3DObjectModifierVertex<Triangle>::FreeKeys() {
  Key* keys = static_cast<Key*>(m_pKeyData);
  for (uint32_t i = 0; keys != nullptr && i < m_keyCount; ++i) MemoryFree(keys[i].triangles, __FILE__, __LINE__);
  MemoryFree(keys, __FILE__, __LINE__);
  m_pKeyData = nullptr;
}

template <typename Triangle>
TResult C3DObjectModifierVertex<Triangle>::ReleaseKeys() {
  C3DObjectModifier::ReleaseKeys();
  FreeKeys();
  m_keyCount = 0;
  return RESULT_OK;
}

template <typename Triangle>
float C3DObjectModifierVertex<Triangle>::GetKeyDuration(uint32_t key) const {
  return GetKeys() != nullptr && key < m_keyCount ? GetKeys()[key].duration : 0.0f;
}

// Takes over the caller's array instead of copying it. The array and its triangles are later
// released with MemoryFree, so they must come from the matching allocator, and the caller must not
// free them.
template <typename Triangle>
TResult C3DObjectModifierVertex<Triangle>::SetKeyData(C3DObject* target, int32_t group, void* keys,
                                                      uint32_t keyCount, uint32_t stepCount, float stepLength) {
  if (keys == nullptr && keyCount != 0) return RESULT_FAILED;
  // Handing in the array already held must not free it, as it is about to be used again.
  if (keys != m_pKeyData) FreeKeys();
  m_pKeyData = keys;
  if (Failed(SetKeys(target, group, keyCount, stepCount, stepLength))) return RESULT_FAILED;
  Play(0, 0, 0.0f, 1);
  return RESULT_OK;
}

template <typename Triangle>
TResult C3DObjectModifierVertex<Triangle>::Load(CUtilsStream* stream, uint32_t keyCount) {
  // The old keys go first: the head replaces the key count they were counted by.
  FreeKeys();
  const TResult head = C3DObjectModifier::Load(stream, keyCount);
  if (Failed(head)) return head;
  uint32_t triangles;
  if (!ReadRecordWord(stream, &triangles)) return RESULT_FAILED;
  // The size of one key in the record: the duration and then the corners, 4 bytes each. With nine
  // floats to a triangle, 2 triangles make 4 + 2 * 9 * 4 = 76 bytes. The 64-bit product cannot
  // wrap, even for a count that is refused on the next line.
  const uint64_t keyBytes = 4 + uint64_t{triangles} * kTriangleFloats * 4;
  if (triangles > kModifierMaxTriangles || !CheckRecordCount(stream, keyCount, keyBytes, kModifierMaxKeys)) {
    return RESULT_FAILED;
  }
  Key* keys = static_cast<Key*>(AllocateTable(keyCount, sizeof(Key)));
  if (keys == nullptr) return RESULT_OUT_OF_MEMORY;
  m_pKeyData = keys;
  for (uint32_t i = 0; i < keyCount; ++i) {
    Key& key = keys[i];
    if (!ReadRecordFloat(stream, &key.duration)) return RESULT_FAILED;
    // Such a key keeps the null pointer and zero count of the freshly allocated table.
    if (triangles == 0) continue;
    key.triangles = static_cast<Triangle*>(AllocateTable(triangles, sizeof(Triangle)));
    if (key.triangles == nullptr) return RESULT_OUT_OF_MEMORY;
    // Set only once the array exists, so a failed allocation leaves a key that claims no
    // triangles.
    key.triangleCount = triangles;
    for (uint32_t t = 0; t < triangles; ++t) {
      for (float& value : key.triangles[t].corners) {
        if (!ReadRecordFloat(stream, &value)) return RESULT_FAILED;
      }
    }
  }
  return FinishLoad();
}

template <typename Triangle>
TResult C3DObjectModifierVertex<Triangle>::Save(CUtilsStream* stream) {
  const Key* keys = GetKeys();
  if (keys == nullptr || m_keyCount == 0) return RESULT_FAILED;
  const uint32_t triangles = keys[0].triangleCount;
  if (triangles == 0) return RESULT_FAILED;
  // Every key is written with the first key's count: a key with fewer could not be.
  for (uint32_t i = 0; i < m_keyCount; ++i) {
    if (keys[i].triangleCount < triangles || keys[i].triangles == nullptr) return RESULT_FAILED;
  }
  // The head is written only after all keys have passed, so unsuitable keys leave nothing in the
  // stream. The order after it, triangle count and then each key's duration and corners, is the
  // one Load reads.
  const TResult head = C3DObjectModifier::Save(stream);
  if (Failed(head)) return head;
  if (!WriteRecordWord(stream, triangles)) return RESULT_FAILED;
  for (uint32_t i = 0; i < m_keyCount; ++i) {
    if (!WriteRecordFloat(stream, keys[i].duration)) return RESULT_FAILED;
    for (uint32_t t = 0; t < triangles; ++t) {
      for (float value : keys[i].triangles[t].corners) {
        if (!WriteRecordFloat(stream, value)) return RESULT_FAILED;
      }
    }
  }
  return RESULT_OK;
}

// Decides whether the current key can be written and how many triangles that takes. The target
// must not be null, which Apply checks first.
template <typename Triangle>
bool C3DObjectModifierVertex<Triangle>::TrianglesToWrite(uint32_t* count) const {
  const Key* keys = GetKeys();
  if (keys == nullptr || m_currentKey >= m_keyCount) return false;
  const Key& current = keys[m_currentKey];
  // The position kind reads the next key's triangles as far as the current key's go.
  if (std::is_same_v<Triangle, ModifierPositionTriangle> && keys[NextKey()].triangleCount < current.triangleCount) return false;
  C3DObjectIndex* index = m_pTarget->GetIndexObject();
  const DrawGroup* group =
      m_group >= 0 && static_cast<uint32_t>(m_group) < m_pTarget->GetGroupCount() && index != nullptr
          ? index->GetGroup(static_cast<uint32_t>(m_group))
          : nullptr;
  if (group == nullptr) return false;
  // Added in 64 bits, so a large first index cannot wrap round and pass the test below.
  const uint64_t groupEnd = uint64_t{group->firstIndex} + group->indexCount;
  // Three indices are needed for each triangle: a key with 4 triangles needs a group of at least
  // 12.
  if (groupEnd > index->GetIndexCount() || uint64_t{current.triangleCount} * 3 > group->indexCount) return false;
  *count = current.triangleCount;
  return true;
}

template <typename Triangle>
TResult C3DObjectModifierVertex<Triangle>::Apply() {
  const float fraction = UpdateTime();
  // A fraction of 0 after an earlier write means there is nothing to blend, so the mesh is not
  // locked again. Play and SetMode clear m_applied, which forces the next write.
  if (fraction == 0.0f && m_applied != 0) return RESULT_OK;
  if (m_pTarget == nullptr) return RESULT_OK;
  uint32_t triangles;
  if (!TrianglesToWrite(&triangles)) return RESULT_FAILED;
  m_applied = 1;
  if (Failed(m_pTarget->Lock())) return RESULT_FAILED;
  DrawGroup group = *m_pTarget->GetIndexObject()->GetGroup(static_cast<uint32_t>(m_group));
  const Key& current = GetKeys()[m_currentKey];
  const Key& next = GetKeys()[NextKey()];
  for (uint32_t t = 0; t < triangles; ++t) {
    uint64_t vertices[3];
    for (uint32_t k = 0; k < 3; ++k) {
      // Indices count from the group's base vertex: base 100 and index 5 name vertex 105. The
      // 64-bit sum stays true for large values, so WriteCorners can skip what lies past the mesh.
      vertices[k] = uint64_t{group.baseVertex} + m_pTarget->GetIndex(group.firstIndex + 3 * t + k);
    }
    WriteCorners(m_pTarget, vertices, current.triangles[t], next.triangles[t], fraction);
  }
  m_pTarget->Unlock(1);
  return RESULT_OK;
}

// Only these two triangle kinds are built from the bodies above.
template class C3DObjectModifierVertex<ModifierPositionTriangle>;
template class C3DObjectModifierVertex<ModifierUVTriangle>;
