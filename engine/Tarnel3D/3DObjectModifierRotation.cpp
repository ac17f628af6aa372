/*
 * Stores a copy of the rotation keys as they are given, without making them relative to the first.
 */
#include "Tarnel3D/3DObjectModifierRotation.h"

TResult C3DObjectModifierRotation::SetKeyData(C3DObject* target, int32_t group, void* keys, uint32_t keyCount,
                                              uint32_t stepCount, float stepLength) {
  return TakeKeyCopy(target, group, static_cast<const ModifierVectorKey*>(keys), keyCount, stepCount, stepLength);
}
