#pragma once
// Kind 2: rotation angles. It reads, writes and interpolates its keys as the position kind does;
// only keys given from memory are kept as they are.
#include "Tarnel3D/3DObjectModifierPosition.h"

class C3DObjectModifierRotation : public C3DObjectModifierPosition {
 public:
  using C3DObjectModifierPosition::C3DObjectModifierPosition;

  // keys: ModifierVectorKey records, copied.
  TResult SetKeyData(C3DObject* target, int32_t group, void* keys, uint32_t keyCount, uint32_t stepCount,
                     float stepLength) override;
};
