/*
 * Moves levels to given stages by writing their current stage index. Execute leaves a level alone
 * when the target does not fit it, while TargetsExist reports such a target.
 */
#include "Pelago/ParamActionList_UnlockParams.h"

#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelBase.h"

TResult CParamActionList_UnlockParams::Execute(int32_t) {
  const CPelagoWorld* world = World();
  for (uint32_t i = 0; world != nullptr && i < Count(); ++i) {
    CScreenLayeredLevelBase* level = TargetLevel(*world, Target(i));
    // Target 0x0203 puts level 2 in stage 3, which needs a stage count of at least 4.
    const uint32_t stage = Target(i) & 0xFF;
    // A stage the level does not have would send its stage reads past the records.
    if (level != nullptr && level->m_ElementCount != 0 && stage < level->m_StageCount) {
      level->m_CurrentStage = static_cast<int32_t>(stage);
    }
  }
  return RESULT_OK;
}

bool CParamActionList_UnlockParams::TargetsExist(const CPelagoWorld& world) const {
  for (uint32_t i = 0; i < Count(); ++i) {
    const CScreenLayeredLevelBase* level = TargetLevel(world, Target(i));
    if (level == nullptr || (Target(i) & 0xFF) >= level->m_StageCount) return false;
  }
  return true;
}
