// The world's levels by index, and the check of what their descriptions name.
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "TarnelUtils/UtilsLog.h"

// Looks up levels by index and checks that their lists name existing targets. Level answers null
// for an index out of range, such as -1, and for an empty slot, so callers need test only the
// result.
CScreenLayeredLevelBase* CPelagoWorld::Level(int32_t index) const {
  if (m_ppLevels == nullptr || index < 0 || static_cast<uint32_t>(index) >= m_LevelCount) return nullptr;
  return m_ppLevels[index];
}

TResult CPelagoWorld::CheckLevelTargets() const {
  for (uint32_t i = 0; i < m_LevelCount; ++i) {
    const CScreenLayeredLevelBase* level = m_ppLevels[i];
    if (level == nullptr || level->ListTargetsExist(*this)) continue;
    LogPrint(m_pWorldData->logPath, 0, u"# CPelagoWorld::OnPrepareGame failed! level %d names a missing target !!!\n",
             static_cast<int32_t>(i));
    return RESULT_FAILED;
  }
  return RESULT_OK;
}
