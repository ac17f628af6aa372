// A level's description over arbitrary bytes, then its profile blocks read from the same bytes.
// A read description has a stage and its current stage among them; loaded blocks keep the stage
// among the stages, the queue within its cap and the star on show among the stars, each on no
// element or one of the level's; entering and leaving the stage after them stays inside the
// records.
#include <cstdlib>

#include "FuzzGameRecord.h"
#include "Pelago/ScreenLayeredLevelBase.h"

namespace {

class FuzzLevel : public CScreenLayeredLevelBase {
 public:
  using CScreenLayeredLevelBase::CScreenLayeredLevelBase;
  TResult AllocateStages(uint32_t count) override { return AllocateLevelStages(count, sizeof(LevelStage)); }
};

bool Holds(const FuzzLevel& level) {
  if (level.m_CurrentStage < 0 || static_cast<uint32_t>(level.m_CurrentStage) >= level.m_StageCount) return false;
  if (level.m_TextCount > kMostQueuedTexts) return false;
  if (level.m_CurrentStar != kNoStar && level.m_CurrentStar >= level.m_StarCount) return false;
  for (uint32_t k = 0; k < level.m_StarCount; ++k) {
    const int32_t element = level.m_pStars[k].element;
    if (element != -1 && (element < 0 || static_cast<uint32_t>(element) >= level.m_ElementCount)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzLevel level(fuzz::GameRecord(), 0);
  const TResult read = fuzz::ReadFromBytes(data, size, [&level](CUtilsStream* s) { return level.ReadReleaseData(s); });
  if (read != RESULT_OK) {
    level.Release();
    return 0;
  }
  if (!Holds(level)) abort();
  fuzz::ReadFromBytes(data, size, [&level](CUtilsStream* s) { return level.LoadState(s, 101); });
  if (!Holds(level)) abort();
  fuzz::ReadFromBytes(data, size, [&level](CUtilsStream* s) { return level.LoadCurrentState(s, 101); });
  if (!Holds(level)) abort();
  level.EnterStage(kLevelStatePlaying);
  level.UpdateAmbientSounds();
  level.PickNextStar();
  level.UpdateStars();
  level.LeaveStage();
  if (!Holds(level)) abort();
  level.Release();
  return 0;
}
