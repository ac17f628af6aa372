#pragma once
// Kind 1: a position offset. Keys given from memory become offsets from the first key.
#include "Tarnel3D/3DObjectModifierKeyed.h"
#include "Tarnel3D/3DTypes.h"

class C3DObjectModifierPosition : public C3DObjectModifierKeyed<ModifierVectorKey> {
 public:
  using C3DObjectModifierKeyed::C3DObjectModifierKeyed;

  // keys: ModifierVectorKey records. Rewrites the caller's values (the first key subtracted from
  // every later one, the first (0, 0, 0)), then keeps a copy.
  TResult SetKeyData(C3DObject* target, int32_t group, void* keys, uint32_t keyCount, uint32_t stepCount,
                     float stepLength) override;
  // Advances one frame; out: each of x, y, z between the current and the next key.
  virtual void Apply(C3DVector3* out);
};
