#pragma once
// What the two vertex kinds share: keys of triangles that stand for the triangles of one draw
// group of the target mesh (consecutive index triples from the group's first index), read and
// written with one triangle count for every key, and written into the target's vertices.
#include <cstdint>

#include "Tarnel3D/3DModifierKeys.h"
#include "Tarnel3D/3DObjectModifier.h"

template <typename Triangle>
class C3DObjectModifierVertex : public C3DObjectModifier {
 public:
  using Key = ModifierTriangleKey<Triangle>;
  // Floats of one triangle in the record.
  static constexpr uint32_t kTriangleFloats = sizeof(Triangle::corners) / sizeof(float);

  using C3DObjectModifier::C3DObjectModifier;

  // keys: Key records whose triangle arrays came from MemoryAlloc. The modifier takes the array
  // itself and frees it, triangles included, in ReleaseKeys.
  TResult SetKeyData(C3DObject* target, int32_t group, void* keys, uint32_t keyCount, uint32_t stepCount,
                     float stepLength) override;
  TResult ReleaseKeys() override;
  // The head, the triangle count, then each key's duration and triangles. Key and triangle
  // counts are checked against what the stream has left before anything is allocated.
  TResult Load(CUtilsStream* stream, uint32_t keyCount) override;
  // The first key's triangle count (RESULT_FAILED for 0, or when a later key holds fewer), then
  // that many triangles of every key.
  TResult Save(CUtilsStream* stream) override;
  float GetKeyDuration(uint32_t key) const override;
  // Advances one frame and writes the current key's triangles into the target's group, once more
  // while the fraction stays 0.0. Nothing is written, and the result is RESULT_FAILED, when the
  // group is not one of the target's or holds fewer triangles than the key; a corner whose vertex
  // lies past the target's vertices is skipped. Without a target: nothing, RESULT_OK.
  virtual TResult Apply();

  const Key* GetKeys() const { return static_cast<const Key*>(m_pKeyData); }
  // The same keys for a caller that rewrites their triangles in place (a layout fitted after
  // loading); the durations and triangle counts must stay as they are.
  Key* GetWritableKeys() { return static_cast<Key*>(m_pKeyData); }

 private:
  // Triangles the current key writes, or false when the key pair cannot be written.
  bool TrianglesToWrite(uint32_t* count) const;
  void FreeKeys();
};

extern template class C3DObjectModifierVertex<ModifierPositionTriangle>;
extern template class C3DObjectModifierVertex<ModifierUVTriangle>;
