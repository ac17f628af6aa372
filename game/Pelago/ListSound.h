#pragma once
// Playing a sound of the sounds manager's list by its index, as the interface components do it:
// only with an audio module, an index other than "none" and a volume above silence; an index past
// the list plays the first sound. The sound must have been made ready before.
#include <cstdint>

struct CWorldData;

void PlayListSound(CWorldData* world, uint16_t index);
