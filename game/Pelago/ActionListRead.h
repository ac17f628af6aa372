#pragma once
// One action list of a description: made for the world and loaded from the stream.
#include "Pelago/ParamActionList.h"
#include "TarnelUtils/UtilsResult.h"

// False when it cannot be made or read; *list then holds what was made, for its owner to free.
template <typename List>
bool ReadActionList(CUtilsStream* stream, CWorldData* world, CParamActionList** list) {
  *list = new List(world);
  return *list != nullptr && Succeeded((*list)->Load(stream));
}
