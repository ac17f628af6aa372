/*
 * Sets the interface flag on each level element its targets name; no list here clears it again.
 */
#include "Pelago/ParamActionList_InterfaceObjects.h"

#include "Pelago/ScreenElement.h"

TResult CParamActionList_InterfaceObjects::Execute(int32_t) {
  SetLevelByteFlag(kElementInterface);
  return RESULT_OK;
}

bool CParamActionList_InterfaceObjects::TargetsExist(const CPelagoWorld& world) const { return LevelByteElementsExist(world); }
