#pragma once
// Panels unlocked through the world, one panel index per target.
#include "Pelago/ParamActionList.h"

class CParamActionList_UnlockTooltips : public CParamActionList {
 public:
  explicit CParamActionList_UnlockTooltips(CWorldData* world) : CParamActionList(world, 1) {}

  TResult Execute(int32_t argument) override;
  bool TargetsExist(const CPelagoWorld& world) const override;
};
