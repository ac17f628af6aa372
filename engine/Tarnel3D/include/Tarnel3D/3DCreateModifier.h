#pragma once
// Making, loading and disposing of keyframe modifiers by kind number.
#include <cstdint>

#include "TarnelUtils/UtilsResult.h"

class C3DObjectModifier;
class CUtilsStream;
struct CWorldData;

// Kinds 0 to 6: Scale, Position, Rotation, DirectAlpha, DirectColor, VertexPosition,
// VertexTexture. A draw group or a screen element holds one entry of each.
constexpr uint32_t kModifierKindCount = 7;

// A new modifier of the kind; null for another kind, or when memory runs out (RESULT_OUT_OF_MEMORY
// then becomes the world's last result).
C3DObjectModifier* CreateModifier(int32_t kind, CWorldData* world);

// Makes a modifier of the kind and loads the rest of its record, whose first word, the key count,
// the caller has read. RESULT_FAILED (with *out null and nothing kept) when it cannot be made or
// its Load fails.
TResult LoadModifier(CUtilsStream* stream, CWorldData* world, int32_t kind, uint32_t keyCount,
                     C3DObjectModifier** out);

// ReleaseKeys and deletion of every modifier of the table; the entries become null.
void ReleaseModifiers(C3DObjectModifier** table, uint64_t count);
