/*
 * Passes each target, a whole panel index, to the world's UnlockTooltip, and checks those indices
 * against the world's panels beforehand.
 */
#include "Pelago/ParamActionList_UnlockTooltips.h"

#include "Pelago/PelagoWorld.h"

TResult CParamActionList_UnlockTooltips::Execute(int32_t) {
  CPelagoWorld* world = World();
  for (uint32_t i = 0; world != nullptr && i < Count(); ++i) world->UnlockTooltip(Target(i));
  return RESULT_OK;
}

bool CParamActionList_UnlockTooltips::TargetsExist(const CPelagoWorld& world) const { return PanelIndicesExist(world, 0); }
