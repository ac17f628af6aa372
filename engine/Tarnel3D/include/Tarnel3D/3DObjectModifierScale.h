#pragma once
// Kind 0: a scale factor. Keys given from memory become relative to the first key.
#include "Tarnel3D/3DObjectModifierKeyed.h"

class C3DObjectModifierScale : public C3DObjectModifierKeyed<ModifierValueKey> {
 public:
  using C3DObjectModifierKeyed::C3DObjectModifierKeyed;

  // keys: ModifierValueKey records. Rewrites the caller's values (every one divided by the
  // first, the first 1.0), then keeps a copy.
  TResult SetKeyData(C3DObject* target, int32_t group, void* keys, uint32_t keyCount, uint32_t stepCount,
                     float stepLength) override;
  // Advances one frame; the scale between the current and the next key.
  virtual float Apply();
};
