// The timed-mode settings of the scene's stages: each mode the stage runs, from its first mode
// along the next modes, takes its extra seconds from the settings; the stage its extra zoom.
#include "Pelago/SceneCodes.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsParametersBase.h"

namespace {

constexpr size_t kKeyUnits = 64;

}  // namespace

void CScreenLayeredLevelVossik::ReadTimeKeys(CUtilsParametersBase* settings, int32_t levelNumber) {
  for (uint32_t j = 0; settings != nullptr && j < m_StageCount; ++j) {
    VossikStage* stage = SceneAt(j);
    if (stage == nullptr) return;
    const int32_t stageNumber = static_cast<int32_t>(j) + 1;
    char16_t key[kKeyUnits];
    // The walk ends at the first state that is no search mode, or at a mode already seen.
    uint32_t seen = 0;
    for (int32_t mode = stage->firstMode; IsSearchMode(mode) && (seen & 1u << mode) == 0;
         mode = stage->modes[mode].links.nextMode) {
      seen |= 1u << mode;
      StringPrintf(key, kKeyUnits, u"LEVEL_%d_PARAM_%d_EXTRA_SECONDS_ON_%S", levelNumber, stageNumber,
                   SceneCodeOf(mode));
      stage->modes[mode].extraSeconds = settings->GetInt(u"TIME_ATTACK", key, -1);
    }
    if (IsSearchMode(stage->firstMode)) {
      StringPrintf(key, kKeyUnits, u"LEVEL_%d_PARAM_%d_EXTRA_ZOOM", levelNumber, stageNumber);
      stage->extraZoom = settings->GetFloat(u"ZOOM_RATIO", key, 0.0f);
    }
  }
}
