#pragma once
// Kind 4: an ARGB colour, each channel interpolated on its own.
#include "Tarnel3D/3DObjectModifierKeyed.h"

class C3DObjectModifierDirectColor : public C3DObjectModifierKeyed<ModifierColorKey> {
 public:
  using C3DObjectModifierKeyed::C3DObjectModifierKeyed;

  // keys: ModifierColorKey records, copied.
  TResult SetKeyData(C3DObject* target, int32_t group, void* keys, uint32_t keyCount, uint32_t stepCount,
                     float stepLength) override;
  // Advances one frame; each 8-bit channel interpolated and truncated towards zero.
  virtual uint32_t Apply();
};
