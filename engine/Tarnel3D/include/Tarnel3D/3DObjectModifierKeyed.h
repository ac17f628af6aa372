#pragma once
// What the direct modifier kinds share: one record of a few 4-byte values per key, kept in an
// array of Key that the modifier owns, read and written after the record head.
#include <cstdint>

#include "Tarnel3D/3DModifierKeys.h"
#include "Tarnel3D/3DObjectModifier.h"

template <typename Key>
class C3DObjectModifierKeyed : public C3DObjectModifier {
 public:
  using C3DObjectModifier::C3DObjectModifier;

  // Frees the steps and the key array.
  TResult ReleaseKeys() override;
  // The head, then each key's duration and values. The key count is checked against what the
  // stream has left before the keys are allocated.
  TResult Load(CUtilsStream* stream, uint32_t keyCount) override;
  TResult Save(CUtilsStream* stream) override;
  float GetKeyDuration(uint32_t key) const override;

  const Key* GetKeys() const { return static_cast<const Key*>(m_pKeyData); }
  // The same keys for a caller that rewrites their values in place (a layout fitted after
  // loading); the durations, and so the steps, must stay as they are.
  Key* GetWritableKeys() { return static_cast<Key*>(m_pKeyData); }

 protected:
  // The end of every kind's SetKeyData: a copy of the caller's records becomes the key array,
  // then the steps are built and play restarts. RESULT_FAILED when no table can be built.
  TResult TakeKeyCopy(C3DObject* target, int32_t group, const Key* keys, uint32_t keyCount, uint32_t stepCount,
                      float stepLength);
  // The current and the next key, or false while there are none to interpolate.
  bool KeyPair(const Key** current, const Key** next) const;

 private:
  void FreeKeys();
};

extern template class C3DObjectModifierKeyed<ModifierValueKey>;
extern template class C3DObjectModifierKeyed<ModifierColorKey>;
extern template class C3DObjectModifierKeyed<ModifierVectorKey>;
