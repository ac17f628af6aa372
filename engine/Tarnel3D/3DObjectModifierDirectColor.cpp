/*
 * Plays color keys and returns a packed 32-bit color, blended byte by byte between the current key
 * and the next. Without a usable key the result is 0.
 */
#include "Tarnel3D/3DObjectModifierDirectColor.h"

#include "Tarnel3D/3DModifierMath.h"

TResult C3DObjectModifierDirectColor::SetKeyData(C3DObject* target, int32_t group, void* keys, uint32_t keyCount,
                                                 uint32_t stepCount, float stepLength) {
  return TakeKeyCopy(target, group, static_cast<const ModifierColorKey*>(keys), keyCount, stepCount, stepLength);
}

uint32_t C3DObjectModifierDirectColor::Apply() {
  const float fraction = UpdateTime();
  const ModifierColorKey* current;
  const ModifierColorKey* next;
  if (!KeyPair(&current, &next)) return 0;
  uint32_t color = 0;
  // Each byte is blended apart from the others: 0x10 towards 0x20 at 0.5 gives 0x18.
  for (int shift = 24; shift >= 0; shift -= 8) {
    const float from = static_cast<float>((current->color >> shift) & 0xFF);
    const float to = static_cast<float>((next->color >> shift) & 0xFF);
    const int32_t channel = TruncateToInt32(Interpolate(from, to, fraction));
    // Clamped before the shift, so a channel cannot spill into its neighbours.
    color |= static_cast<uint32_t>(channel < 0 ? 0 : channel > 0xFF ? 0xFF : channel) << shift;
  }
  return color;
}
