#pragma once
// Playing an item of the sounds manager: only with an audio module, a sound volume above 0 and
// an index other than kNoSound; an index past the list plays its first item.
#include <cstdint>

struct CWorldData;

void PlayGameSound(CWorldData* world, uint16_t index);
// The item made ready without playing it (a stage's sounds when it starts).
void PrepareGameSound(CWorldData* world, uint16_t index);
