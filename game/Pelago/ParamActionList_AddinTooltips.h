#pragma once
// Pictures handed to panels: each target's high 16 bits name a panel, the low 16 bits the second key of its ShowKey, whose first key is the level the object came from.
#include "Pelago/ParamActionList.h"

class CParamActionList_AddinTooltips : public CParamActionList {
 public:
  explicit CParamActionList_AddinTooltips(CWorldData* world) : CParamActionList(world, 4) {}

  TResult Execute(int32_t argument) override;
  bool TargetsExist(const CPelagoWorld& world) const override;
};
