#pragma once
// Element references made findable: a panel element is marked pending, a hidden-object scene's element becomes active and not pending.
#include "Pelago/ParamActionList.h"

class CParamActionList_UnlockObjects : public CParamActionList {
 public:
  explicit CParamActionList_UnlockObjects(CWorldData* world) : CParamActionList(world, 2) {}

  TResult Execute(int32_t argument) override;
  bool TargetsExist(const CPelagoWorld& world) const override;
};
