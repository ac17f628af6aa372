#pragma once
// Kind 3: an alpha from 0.0 to 1.0, handed out as 0 to 255.
#include "Tarnel3D/3DObjectModifierKeyed.h"

class C3DObjectModifierDirectAlpha : public C3DObjectModifierKeyed<ModifierValueKey> {
 public:
  using C3DObjectModifierKeyed::C3DObjectModifierKeyed;

  // keys: ModifierValueKey records, copied.
  TResult SetKeyData(C3DObject* target, int32_t group, void* keys, uint32_t keyCount, uint32_t stepCount,
                     float stepLength) override;
  // Advances one frame; the interpolated alpha times 255, truncated towards zero.
  virtual int32_t Apply();
};
