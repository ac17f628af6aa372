#pragma once
// Element references hidden at once, any fade dropped.
#include "Pelago/ParamActionList.h"

class CParamActionList_HideObjects : public CParamActionList {
 public:
  explicit CParamActionList_HideObjects(CWorldData* world) : CParamActionList(world, 2) {}

  TResult Execute(int32_t argument) override;
  bool TargetsExist(const CPelagoWorld& world) const override;
};
