// The scene's block of the profile saves: the negative blink, and per stage what the description
// leaves to the profile (negative text and burst, the modes' objectives and texts, marker-done
// bytes, dependents counters). The block is checked whole before it changes anything.
#include "Pelago/Particules.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Pelago/StreamFields.h"
#include "Tarnel3D/3DModelValidator.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream.h"

namespace {

// Negative text and burst, four modes' objective, spare and two texts.
constexpr uint64_t kStageFixedBytes = 11 + kModeCount * (5 + 5 + 10 + 10);

// Five bytes go out: a four-byte text index and one byte. ReadShortMessage must take them in the
// same order, and the two fives in kStageFixedBytes count this size.
bool WriteShortMessage(CUtilsStream* stream, const StageMessage& message) {
  return WriteFieldInt(stream, message.text) && WriteField8(stream, message.repeat);
}

bool ReadShortMessage(CUtilsStream* stream, StageMessage* message) {
  return ReadFieldInt(stream, &message->text) && ReadField8(stream, &message->repeat);
}

// The saved fields of one stage, apart from its arrays.
struct SavedStage {
  StageMessage negativeText;
  uint8_t negativeBurst;
  StageMessage objectives[kModeCount];
  StageMessage spares[kModeCount];
  StageMessage entryTexts[kModeCount];
  StageMessage exitTexts[kModeCount];
};

// Follows the order in which SaveState writes a stage, up to but not including its two arrays.
// LoadState calls it in both passes, so one layout serves the check and the apply.
bool ReadSavedStage(CUtilsStream* stream, SavedStage* saved) {
  if (!ReadStageMessage(stream, &saved->negativeText) || !ReadField8(stream, &saved->negativeBurst)) return false;
  for (uint32_t m = 0; m < kModeCount; ++m) {
    if (!ReadShortMessage(stream, &saved->objectives[m]) || !ReadShortMessage(stream, &saved->spares[m]) ||
        !ReadStageMessage(stream, &saved->entryTexts[m]) || !ReadStageMessage(stream, &saved->exitTexts[m])) {
      return false;
    }
  }
  return true;
}

// The short records keep their other fields: the profile holds only text and the first byte.
void TakeShort(StageMessage* message, const StageMessage& saved) {
  message->text = saved.text;
  message->repeat = saved.repeat;
}

}  // namespace

// The base's block comes first, then the header, then the stages in index order. The written flag
// stands in every loop condition, so the first failed write ends all further writing and decides
// the result.
TResult CScreenLayeredLevelVossik::SaveState(CUtilsStream* stream) {
  if (Failed(CScreenLayeredLevelBase::SaveState(stream))) return RESULT_FAILED;
  bool written = WriteFieldInt(stream, m_NegativePending) && WriteField8(stream, m_RestartWait) &&
                 WriteField8(stream, m_NegativeWasVisible) && WriteField32(stream, m_StageCount);
  for (uint32_t i = 0; written && i < m_StageCount; ++i) {
    const VossikStage* stage = SceneAt(i);
    written = stage != nullptr && WriteStageMessage(stream, stage->negativeText) &&
              WriteField8(stream, stage->negativeBurst);
    for (uint32_t m = 0; written && m < kModeCount; ++m) {
      const ModeRecord& mode = stage->modes[m];
      written = WriteShortMessage(stream, mode.objective) && WriteShortMessage(stream, mode.spare) &&
                WriteStageMessage(stream, mode.entryText) && WriteStageMessage(stream, mode.exitText);
    }
    // Element arrays carry no count of their own. LoadState relies on m_ElementCount being the
    // same and on three bytes per element: one here and two in the counters that follow.
    for (uint32_t e = 0; written && e < m_ElementCount; ++e) written = WriteField8(stream, stage->markerDone[e]);
    for (uint32_t e = 0; written && e < m_ElementCount; ++e) {
      written = WriteField16(stream, stage->dependentsCounters[e]);
    }
  }
  return written ? RESULT_OK : RESULT_FAILED;
}

// The first pass reads into a scratch SavedStage only, so a truncated block fails before a stage
// has been touched. The scene's own three members are set last, after the second pass has ended
// where the first did.
TResult CScreenLayeredLevelVossik::LoadState(CUtilsStream* stream, int32_t version) {
  if (Failed(CScreenLayeredLevelBase::LoadState(stream, version))) return RESULT_FAILED;
  int32_t negativePending;
  uint8_t restartWait, negativeWasVisible;
  uint32_t stageCount;
  if (!ReadFieldInt(stream, &negativePending) || !ReadField8(stream, &restartWait) ||
      !ReadField8(stream, &negativeWasVisible) || !ReadField32(stream, &stageCount)) {
    return RESULT_FAILED;
  }
  // Either -1 or an existing element index. With 20 elements, -1 and 0 to 19 pass, while 20 and -2
  // fail. The sign is tested before the cast, which would turn a negative number into a huge one.
  const bool pendingValid =
      negativePending == -1 || (negativePending >= 0 && static_cast<uint32_t>(negativePending) < m_ElementCount);
  // With four modes the fixed part is 11 + 4 * 30 = 131 bytes, so 20 elements make 191 bytes a
  // stage. The 64-bit factor keeps a large element count from wrapping.
  const uint64_t stageBytes = kStageFixedBytes + 3 * uint64_t{m_ElementCount};
  // The stage count must equal that of the loaded description. The second pass writes through
  // SceneAt without testing it, so a scene with no stage records has to be refused here.
  if (!pendingValid || stageCount != m_StageCount || (stageCount != 0 && SceneAt(0) == nullptr) ||
      !CheckRecordCount(stream, stageCount, stageBytes, UINT32_MAX)) {
    return RESULT_FAILED;
  }
  // The whole block is read once to check it and then again into the stages.
  const int64_t stagesAt = stream->Tell();
  SavedStage saved;
  for (uint32_t i = 0; i < stageCount; ++i) {
    if (!ReadSavedStage(stream, &saved) || !stream->Seek(3 * int64_t{m_ElementCount}, kStreamSeekCurrent)) {
      return RESULT_FAILED;
    }
  }
  const int64_t blockEnd = stream->Tell();
  if (!stream->Seek(stagesAt, kStreamSeekStart)) return RESULT_FAILED;
  for (uint32_t i = 0; i < stageCount; ++i) {
    VossikStage* stage = SceneAt(i);
    // The same bytes were already read once in the first pass, so the result is not tested here.
    // The comparison with blockEnd after the loop covers the whole pass.
    ReadSavedStage(stream, &saved);
    stage->negativeText = saved.negativeText;
    stage->negativeBurst = saved.negativeBurst;
    for (uint32_t m = 0; m < kModeCount; ++m) {
      ModeRecord& mode = stage->modes[m];
      // Assigning the whole message would also copy fields of saved that ReadShortMessage does not
      // set.
      TakeShort(&mode.objective, saved.objectives[m]);
      TakeShort(&mode.spare, saved.spares[m]);
      mode.entryText = saved.entryTexts[m];
      mode.exitText = saved.exitTexts[m];
    }
    for (uint32_t e = 0; e < m_ElementCount; ++e) ReadField8(stream, &stage->markerDone[e]);
    for (uint32_t e = 0; e < m_ElementCount; ++e) ReadField16(stream, &stage->dependentsCounters[e]);
  }
  if (stream->Tell() != blockEnd) return RESULT_FAILED;
  m_NegativePending = negativePending;
  m_RestartWait = restartWait;
  m_NegativeWasVisible = negativeWasVisible;
  return RESULT_OK;
}

TResult CScreenLayeredLevelVossik::SaveCurrentState(CUtilsStream* stream) {
  return CScreenLayeredLevelBase::SaveCurrentState(stream);
}

// The clear comes before RefreshMarkers, so that a particle made there is not wiped again.
TResult CScreenLayeredLevelVossik::LoadCurrentState(CUtilsStream* stream, int32_t version) {
  if (Failed(CScreenLayeredLevelBase::LoadCurrentState(stream, version))) return RESULT_FAILED;
  CPelagoWorld* world = PelagoWorld();
  if (world != nullptr && world->m_pParticules != nullptr) world->m_pParticules->ClearAll();
  RefreshMarkers();
  const VossikStage* stage = CurrentScene();
  // StartQuiz begins the quiz afresh: the fade returns to zero, the selection is dropped and the
  // answers are shuffled again.
  if (m_State == kLevelStateQuiz && stage != nullptr && stage->question != -1) StartQuiz();
  return RESULT_OK;
}
