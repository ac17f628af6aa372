/*
 * Sets the negative flag on each level element its targets name, leaving its other flags alone.
 */
#include "Pelago/ParamActionList_NegativeObjects.h"

#include "Pelago/ScreenElement.h"

TResult CParamActionList_NegativeObjects::Execute(int32_t) {
  SetLevelByteFlag(kElementNegative);
  return RESULT_OK;
}

bool CParamActionList_NegativeObjects::TargetsExist(const CPelagoWorld& world) const { return LevelByteElementsExist(world); }
