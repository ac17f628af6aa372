#pragma once
// Panels locked through the world, one panel index per target.
#include "Pelago/ParamActionList.h"

class CParamActionList_LockTooltips : public CParamActionList {
 public:
  explicit CParamActionList_LockTooltips(CWorldData* world) : CParamActionList(world, 1) {}

  TResult Execute(int32_t argument) override;
  bool TargetsExist(const CPelagoWorld& world) const override;
};
