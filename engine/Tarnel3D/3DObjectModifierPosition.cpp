/*
 * Plays position keys as offsets from the first one and returns the blended offset for the current
 * time. SetKeyData makes the keys relative in the caller's own array before they are copied.
 */
#include "Tarnel3D/3DObjectModifierPosition.h"

#include "Tarnel3D/3DModifierMath.h"

TResult C3DObjectModifierPosition::SetKeyData(C3DObject* target, int32_t group, void* keys, uint32_t keyCount,
                                              uint32_t stepCount, float stepLength) {
  ModifierVectorKey* records = static_cast<ModifierVectorKey*>(keys);
  if (records != nullptr && keyCount != 0) {
    // Starts at 1 because key 0 is the reference and may be zeroed only afterwards: x values 5 and
    // 8 become 0 and 3.
    for (uint32_t i = 1; i < keyCount; ++i) {
      records[i].x -= records[0].x;
      records[i].y -= records[0].y;
      records[i].z -= records[0].z;
    }
    records[0].x = records[0].y = records[0].z = 0.0f;
  }
  return TakeKeyCopy(target, group, records, keyCount, stepCount, stepLength);
}

void C3DObjectModifierPosition::Apply(C3DVector3* out) {
  const float fraction = UpdateTime();
  const ModifierVectorKey* current;
  const ModifierVectorKey* next;
  if (!KeyPair(&current, &next)) {
    *out = C3DVector3(0.0f, 0.0f, 0.0f);
    return;
  }
  *out = C3DVector3(Interpolate(current->x, next->x, fraction), Interpolate(current->y, next->y, fraction),
                    Interpolate(current->z, next->z, fraction));
}
