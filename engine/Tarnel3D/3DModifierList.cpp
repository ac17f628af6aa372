/*
 * Reads a table of modifiers, kModifierKindCount slots per element, from a stream into an array
 * the caller provides. The slots are cleared first, so after a failure halfway the whole table can
 * be released, unread slots being null.
 */
#include "Tarnel3D/3DModifierList.h"

#include "3DRecordIO.h"
#include "Tarnel3D/3DCreateModifier.h"
#include "Tarnel3D/3DObjectModifier.h"

namespace {

TResult ReadEntries(CUtilsStream* stream, CWorldData* world, uint32_t elements, C3DObject* target,
                    C3DObjectModifier** out) {
  uint32_t count;
  if (!ReadRecordWord(stream, &count) || count != elements) return RESULT_FAILED;
  for (uint64_t entry = 0; entry < uint64_t{elements} * kModifierKindCount; ++entry) {
    uint32_t keyCount;
    if (!ReadRecordWord(stream, &keyCount)) return RESULT_FAILED;
    if (keyCount == 0) continue;
    // Slots run by element and then by kind, so the remainder is the kind; a key count of 0 leaves
    // its slot null.
    const int32_t kind = static_cast<int32_t>(entry % kModifierKindCount);
    if (Failed(LoadModifier(stream, world, kind, keyCount, &out[entry]))) return RESULT_FAILED;
    out[entry]->SetTarget(target);
  }
  return RESULT_OK;
}

}  // namespace

TResult ReadModifierList(CUtilsStream* stream, CWorldData* world, uint32_t elements, C3DObject* target,
                         C3DObjectModifier** out) {
  const uint64_t entries = uint64_t{elements} * kModifierKindCount;
  for (uint64_t i = 0; i < entries; ++i) out[i] = nullptr;
  const TResult result = ReadEntries(stream, world, elements, target, out);
  if (Failed(result)) ReleaseModifiers(out, entries);
  return result;
}
