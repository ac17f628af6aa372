#pragma once
// The body of an animation list (".ani.3dx"): a word with the number of elements, then for each
// element seven entries, kinds 0 to 6, each the first word of a modifier record (its key count)
// followed by the rest of the record, or 0 for an empty entry.
#include <cstdint>

#include "TarnelUtils/UtilsResult.h"

class C3DObject;
class C3DObjectModifier;
class CUtilsStream;
struct CWorldData;

// Reads the list into out, seven entries per element (7 x elements pointers, null for an empty
// entry), each modifier aimed at target. RESULT_FAILED when the element count differs from
// elements, a read falls short or a modifier fails to load; every entry is then null again and
// nothing is kept.
TResult ReadModifierList(CUtilsStream* stream, CWorldData* world, uint32_t elements, C3DObject* target,
                         C3DObjectModifier** out);
