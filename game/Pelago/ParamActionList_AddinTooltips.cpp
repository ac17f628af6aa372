/*
 * Shows one key on several panels, with the argument of Execute as the first key and the target's
 * low half as the second.
 */
#include "Pelago/ParamActionList_AddinTooltips.h"

#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredTooltipBase.h"

TResult CParamActionList_AddinTooltips::Execute(int32_t argument) {
  if (argument == kNoActionArgument) return RESULT_FAILED;
  const CPelagoWorld* world = World();
  for (uint32_t i = 0; world != nullptr && i < Count(); ++i) {
    CScreenLayeredTooltipBase* panel = world->Panel(Target(i) >> 16);
    // The cast keeps the low 16 bits: target 0x00020007 addresses panel 2 with second key 7.
    if (panel != nullptr) panel->ShowKey(static_cast<uint16_t>(argument), static_cast<uint16_t>(Target(i)), true);
  }
  return RESULT_OK;
}

bool CParamActionList_AddinTooltips::TargetsExist(const CPelagoWorld& world) const {
  return PanelIndicesExist(world, 16);
}
