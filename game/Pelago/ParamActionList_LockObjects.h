#pragma once
// Element references taken out of play: a panel element loses its pending mark, a hidden-object scene's element its active and pending marks.
#include "Pelago/ParamActionList.h"

class CParamActionList_LockObjects : public CParamActionList {
 public:
  explicit CParamActionList_LockObjects(CWorldData* world) : CParamActionList(world, 2) {}

  TResult Execute(int32_t argument) override;
  bool TargetsExist(const CPelagoWorld& world) const override;
};
