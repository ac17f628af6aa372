#pragma once
// Level elements marked as interface objects (low byte element, high byte level).
#include "Pelago/ParamActionList.h"

class CParamActionList_InterfaceObjects : public CParamActionList {
 public:
  explicit CParamActionList_InterfaceObjects(CWorldData* world) : CParamActionList(world, 2) {}

  TResult Execute(int32_t argument) override;
  bool TargetsExist(const CPelagoWorld& world) const override;
};
