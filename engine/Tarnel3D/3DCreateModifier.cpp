/*
 * Creates modifiers from a kind number, loads their keys from a stream and frees tables of them.
 * Loading creates first and releases the modifier again if its keys cannot be read, so the caller
 * gets either a loaded modifier or null. ReleaseModifiers serves both that failure and whole
 * tables.
 */
#include "Tarnel3D/3DCreateModifier.h"

#include "Tarnel3D/3DObjectModifierDirectAlpha.h"
#include "Tarnel3D/3DObjectModifierDirectColor.h"
#include "Tarnel3D/3DObjectModifierPosition.h"
#include "Tarnel3D/3DObjectModifierRotation.h"
#include "Tarnel3D/3DObjectModifierScale.h"
#include "Tarnel3D/3DObjectModifierVertexPosition.h"
#include "Tarnel3D/3DObjectModifierVertexTexture.h"
#include "Tarnel3D/3DWorldData.h"

namespace {

C3DObjectModifier* NewModifier(int32_t kind, CWorldData* world) {
  switch (kind) {
    case 0: return new C3DObjectModifierScale(world);
    case 1: return new C3DObjectModifierPosition(world);
    case 2: return new C3DObjectModifierRotation(world);
    case 3: return new C3DObjectModifierDirectAlpha(world);
    case 4: return new C3DObjectModifierDirectColor(world);
    case 5: return new C3DObjectModifierVertexPosition(world);
    case 6: return new C3DObjectModifierVertexTexture(world);
    default: return nullptr;
  }
}

}  // namespace

C3DObjectModifier* CreateModifier(int32_t kind, CWorldData* world) {
  if (kind < 0 || kind >= static_cast<int32_t>(kModifierKindCount)) return nullptr;
  C3DObjectModifier* modifier = NewModifier(kind, world);
  // A kind out of range has already returned without touching lastResult.
  if (modifier == nullptr) world->lastResult = RESULT_OUT_OF_MEMORY;
  return modifier;
}

TResult LoadModifier(CUtilsStream* stream, CWorldData* world, int32_t kind, uint32_t keyCount,
                     C3DObjectModifier** out) {
  *out = nullptr;
  C3DObjectModifier* modifier = CreateModifier(kind, world);
  if (modifier == nullptr) return RESULT_FAILED;
  if (Failed(modifier->Load(stream, keyCount))) {
    // The single pointer is passed as a table of one, so keys from a partial load are released
    // too.
    ReleaseModifiers(&modifier, 1);
    return RESULT_FAILED;
  }
  *out = modifier;
  return RESULT_OK;
}

// Accepts a null table and empty slots, and clears each slot, so a second call on the same table
// does nothing.
void ReleaseModifiers(C3DObjectModifier** table, uint64_t count) {
  for (uint64_t i = 0; table != nullptr && i < count; ++i) {
    if (table[i] == nullptr) continue;
    table[i]->ReleaseKeys();
    delete table[i];
    table[i] = nullptr;
  }
}
