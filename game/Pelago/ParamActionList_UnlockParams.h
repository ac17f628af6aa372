#pragma once
// Stages set: each target's high byte names a level, its low byte the stage that level moves to.
#include "Pelago/ParamActionList.h"

class CParamActionList_UnlockParams : public CParamActionList {
 public:
  explicit CParamActionList_UnlockParams(CWorldData* world) : CParamActionList(world, 2) {}

  TResult Execute(int32_t argument) override;
  bool TargetsExist(const CPelagoWorld& world) const override;
};
