/*
 * Plays value keys and returns the blend of the current and next one times 255, cut to an integer:
 * 0.5 gives 127.
 */
#include "Tarnel3D/3DObjectModifierDirectAlpha.h"

#include "Tarnel3D/3DModifierMath.h"

TResult C3DObjectModifierDirectAlpha::SetKeyData(C3DObject* target, int32_t group, void* keys, uint32_t keyCount,
                                                 uint32_t stepCount, float stepLength) {
  return TakeKeyCopy(target, group, static_cast<const ModifierValueKey*>(keys), keyCount, stepCount, stepLength);
}

int32_t C3DObjectModifierDirectAlpha::Apply() {
  // Comes before KeyPair, because it can move the current key.
  const float fraction = UpdateTime();
  const ModifierValueKey* current;
  const ModifierValueKey* next;
  if (!KeyPair(&current, &next)) return 0;
  return TruncateToInt32(Interpolate(current->value, next->value, fraction) * 255.0f);
}
