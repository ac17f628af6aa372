/*
 * Plays scale keys as factors relative to the first one and returns the blended factor, or 0
 * without a usable key. SetKeyData rescales the caller's own array before it is copied.
 */
#include "Tarnel3D/3DObjectModifierScale.h"

#include "Tarnel3D/3DModifierMath.h"

TResult C3DObjectModifierScale::SetKeyData(C3DObject* target, int32_t group, void* keys, uint32_t keyCount,
                                           uint32_t stepCount, float stepLength) {
  ModifierValueKey* records = static_cast<ModifierValueKey*>(keys);
  if (records != nullptr && keyCount != 0) {
    // Values 2 and 3 become 1 and 1.5, so playback starts at factor 1.
    const float inverse = 1.0f / records[0].value;
    for (uint32_t i = 1; i < keyCount; ++i) records[i].value *= inverse;
    records[0].value = 1.0f;
  }
  return TakeKeyCopy(target, group, records, keyCount, stepCount, stepLength);
}

float C3DObjectModifierScale::Apply() {
  const float fraction = UpdateTime();
  const ModifierValueKey* current;
  const ModifierValueKey* next;
  if (!KeyPair(&current, &next)) return 0.0f;
  return Interpolate(current->value, next->value, fraction);
}
