// A hidden-object scene's description over arbitrary bytes, then its profile block read from the
// same bytes. A read scene names only states it plays and elements it has; a loaded block keeps
// the negative blink on no element or one of the scene's; entering the stage, the end test and
// leaving stay inside the records.
#include <cstdlib>

#include "FuzzGameRecord.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "TarnelUtils/UtilsRandom.h"

namespace {

bool InScene(uint32_t element, const CScreenLayeredLevelVossik& scene) { return element < scene.m_ElementCount; }

bool Holds(const CScreenLayeredLevelVossik& scene) {
  if (scene.m_NegativePending != -1 && !InScene(static_cast<uint32_t>(scene.m_NegativePending), scene)) return false;
  for (uint32_t s = 0; s < scene.m_StageCount; ++s) {
    const VossikStage* stage = scene.SceneAt(s);
    if (stage == nullptr || !IsSceneState(stage->firstMode) || !IsNextState(stage->negativeOutcome.nextMode)) return false;
    for (const ModeRecord& mode : stage->modes) {
      if (!IsNextState(mode.links.nextMode)) return false;
      if (mode.links.stageLink != -1 && static_cast<uint32_t>(mode.links.stageLink) >= scene.m_StageCount) return false;
      for (uint16_t i = 0; i < mode.elementCount; ++i) {
        if (!InScene(mode.elements[i], scene)) return false;
      }
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CScreenLayeredLevelVossik scene(fuzz::GameRecord(), 0);
  const TResult read = fuzz::ReadFromBytes(data, size, [&scene](CUtilsStream* s) { return scene.ReadReleaseData(s); });
  if (read != RESULT_OK) {
    scene.Release();
    return 0;
  }
  if (!Holds(scene)) abort();
  // The world's generator is seeded before any level plays; the random subset's draws need it.
  SeedRandom(&scene.m_pWorld->random, static_cast<uint32_t>(size) + 1);
  fuzz::ReadFromBytes(data, size, [&scene](CUtilsStream* s) { return scene.LoadState(s, 101); });
  if (!Holds(scene)) abort();
  scene.EndMode(true, scene.ModeLinks());
  scene.CheckEnd();
  scene.LeaveStage();
  if (!Holds(scene)) abort();
  scene.Release();
  return 0;
}
