#pragma once
// Element references shown at once, any fade dropped.
#include "Pelago/ParamActionList.h"

class CParamActionList_ShowObjects : public CParamActionList {
 public:
  explicit CParamActionList_ShowObjects(CWorldData* world) : CParamActionList(world, 2) {}

  TResult Execute(int32_t argument) override;
  bool TargetsExist(const CPelagoWorld& world) const override;
};
