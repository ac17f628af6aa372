// The level's blocks in the profile saves: its state, queue and stage messages, and for the
// current level the ambient timers and the stars. A block read back is checked whole before it
// changes anything, so a damaged save leaves the level as it was.
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Pelago/Scratch.h"
#include "Pelago/StreamFields.h"
#include "Tarnel3D/3DModelValidator.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream.h"

namespace {

constexpr size_t kSavedMessages = 5;
// Two 32-bit and two 8-bit fields: 4 + 1 + 4 + 1. It must follow ReadStageMessage and
// WriteStageMessage.
constexpr uint64_t kSavedMessageBytes = 10;
// Six fields of 4 bytes: three coordinates, flags, fade and element.
constexpr uint64_t kSavedStarBytes = 24;

// The messages of a stage in their saved order.
StageMessage* SavedMessage(LevelStage* stage, size_t i) {
  // Saving and loading both go through this table, so changing its order changes the save format.
  // The pointers lead into the stage itself, which lets LoadState assign through them.
  StageMessage* messages[kSavedMessages] = {&stage->intro, &stage->entry, &stage->objective, &stage->leave,
                                            &stage->extra};
  return messages[i];
}

// Both comparisons fail for a value that is not a number, so that is refused too.
bool IsFade(float fade) { return fade >= 0.0f && fade <= 1.0f; }

}  // namespace

// Stops at the first field that fails and may leave the message half filled; LoadState therefore
// reads into scratch records. The field order must match WriteStageMessage.
bool ReadStageMessage(CUtilsStream* stream, StageMessage* message) {
  return ReadFieldInt(stream, &message->text) && ReadField8(stream, &message->repeat) &&
         ReadFieldInt(stream, &message->spare) && ReadField8(stream, &message->shown);
}

bool WriteStageMessage(CUtilsStream* stream, const StageMessage& message) {
  return WriteFieldInt(stream, message.text) && WriteField8(stream, message.repeat) &&
         WriteFieldInt(stream, message.spare) && WriteField8(stream, message.shown);
}

// The states a save may hold. CScreenLayeredLevelVossik overrides this to admit its own, and
// LoadState refuses anything else.
bool CScreenLayeredLevelBase::IsSavedState(int32_t state) const {
  return state == kLevelStatePlaying || state == kLevelStateFinished;
}

// Each write runs only if the ones before it succeeded, so the first failure ends the block. The
// order is the one LoadState reads in.
TResult CScreenLayeredLevelBase::SaveState(CUtilsStream* stream) {
  if (Failed(CScreenLayeredBase::SaveState(stream))) return RESULT_FAILED;
  bool written = WriteFieldInt(stream, m_State) && WriteFieldInt(stream, m_CurrentStage) &&
                 WriteFieldInt(stream, m_PendingIntroText) && Succeeded(m_TextQueue.Save(stream));
  written = written && WriteField8(stream, m_StageFailed) && WriteField8(stream, m_TimeOver) &&
            WriteField32(stream, m_StageCount);
  for (uint32_t i = 0; written && i < m_StageCount; ++i) {
    LevelStage* stage = LevelStageAt(i);
    written = stage != nullptr;
    for (size_t m = 0; written && m < kSavedMessages; ++m) written = WriteStageMessage(stream, *SavedMessage(stage, m));
  }
  return written ? RESULT_OK : RESULT_FAILED;
}

// Reads this class's part into locals and scratch records, then copies it into the level after the
// last check. The base's part comes first in the stream and is loaded first.
TResult CScreenLayeredLevelBase::LoadState(CUtilsStream* stream, int32_t version) {
  if (Failed(CScreenLayeredBase::LoadState(stream, version))) return RESULT_FAILED;
  int32_t state, currentStage, pendingIntroText;
  if (!ReadFieldInt(stream, &state) || !ReadFieldInt(stream, &currentStage) ||
      !ReadFieldInt(stream, &pendingIntroText)) {
    return RESULT_FAILED;
  }
  // A level without a description has no stage but the first.
  const bool stageValid = m_StageCount == 0 ? currentStage == 0
                                            : currentStage >= 0 && static_cast<uint32_t>(currentStage) < m_StageCount;
  if (!IsSavedState(state) || !stageValid) return RESULT_FAILED;
  // The queue is read twice: once here to check it, once more into the level when the whole block
  // proved sound.
  const int64_t queueAt = stream->Tell();
  CTextQueue texts;
  if (Failed(texts.Load(stream))) return RESULT_FAILED;
  uint8_t stageFailed, timeOver;
  uint32_t stageCount;
  // The count is checked before it sizes the scratch array: a stage takes 5 messages of 10 bytes,
  // so 3 stages need 150 bytes. Testing the first stage record keeps the copy loop below from
  // writing through null records.
  if (!ReadField8(stream, &stageFailed) || !ReadField8(stream, &timeOver) || !ReadField32(stream, &stageCount) ||
      stageCount != m_StageCount || (stageCount != 0 && LevelStageAt(0) == nullptr) || !CheckRecordCount(stream, stageCount, kSavedMessages * kSavedMessageBytes, UINT32_MAX)) {
    return RESULT_FAILED;
  }
  // Widened to 64 bits before multiplying so that a large count cannot wrap. Message m of stage i
  // sits at i * 5 + m, so message 3 of stage 2 is entry 13.
  Scratch<StageMessage> messages(uint64_t{stageCount} * kSavedMessages);
  if (!messages.IsMade()) return RESULT_FAILED;
  for (uint64_t i = 0; i < uint64_t{stageCount} * kSavedMessages; ++i) {
    if (!ReadStageMessage(stream, &messages[i])) return RESULT_FAILED;
  }

  const int64_t blockEnd = stream->Tell();
  // The stream goes back for the second read of the queue and then forward to the end of the
  // block, so that the next reader does not start at the stage messages.
  if (!stream->Seek(queueAt, kStreamSeekStart) || Failed(m_TextQueue.Load(stream)) || !stream->Seek(blockEnd, kStreamSeekStart)) {
    return RESULT_FAILED;
  }
  m_State = state;
  m_CurrentStage = currentStage;
  m_PendingIntroText = pendingIntroText;
  m_StageFailed = stageFailed;
  m_TimeOver = timeOver;
  for (uint32_t i = 0; i < stageCount; ++i) {
    for (size_t m = 0; m < kSavedMessages; ++m) *SavedMessage(LevelStageAt(i), m) = messages[i * kSavedMessages + m];
  }
  // The star on show belongs to the block of LoadCurrentState, which sets it again if it is read
  // afterwards.
  m_CurrentStar = kNoStar;
  return RESULT_OK;
}

TResult CScreenLayeredLevelBase::SaveCurrentState(CUtilsStream* stream) {
  const LevelStage* stage = CurrentStageRecord();
  if (Failed(CScreenLayeredBase::SaveCurrentState(stream))) return RESULT_FAILED;
  bool written = true;
  for (size_t i = 0; written && i < kAmbientChannels; ++i) {
    // Without a stage the done byte is still written, as 0, to keep the block's layout the same.
    written = WriteFieldFloat(stream, m_AmbientTimers[i].elapsed) && WriteFieldFloat(stream, m_AmbientTimers[i].delay) &&
              WriteField8(stream, stage != nullptr ? stage->ambient[i].done : 0);
  }
  written = written && WriteField16(stream, m_StarCount) && WriteField16(stream, m_CurrentStar);
  for (uint32_t k = 0; written && k < m_StarCount; ++k) {
    const StarRecord& star = m_pStars[k];
    written = WriteFieldFloat(stream, star.x) && WriteFieldFloat(stream, star.y) && WriteFieldFloat(stream, star.z) &&
              WriteField32(stream, star.flags) && WriteFieldFloat(stream, star.fade) && WriteFieldInt(stream, star.element);
  }
  return written ? RESULT_OK : RESULT_FAILED;
}

// Timers, done marks and stars are gathered in temporaries first. The star count may differ from
// the level's present one, because the whole star array is replaced.
TResult CScreenLayeredLevelBase::LoadCurrentState(CUtilsStream* stream, int32_t version) {
  LevelStage* stage = CurrentStageRecord();
  if (Failed(CScreenLayeredBase::LoadCurrentState(stream, version))) return RESULT_FAILED;
  AmbientTimer timers[kAmbientChannels];
  uint8_t done[kAmbientChannels];
  for (size_t i = 0; i < kAmbientChannels; ++i) {
    if (!ReadFieldFloat(stream, &timers[i].elapsed) || !ReadFieldFloat(stream, &timers[i].delay) ||
        !ReadField8(stream, &done[i])) {
      return RESULT_FAILED;
    }
  }
  uint16_t starCount, currentStar;
  if (!ReadField16(stream, &starCount) || !ReadField16(stream, &currentStar)) return RESULT_FAILED;
  // kNoStar is valid with any count; every other index must lie below the saved count, as
  // StarOnShow would otherwise find no star.
  if ((currentStar != kNoStar && currentStar >= starCount) ||
      !CheckRecordCount(stream, starCount, kSavedStarBytes, UINT16_MAX)) {
    return RESULT_FAILED;
  }
  Scratch<StarRecord> stars(starCount);
  if (!stars.IsMade()) return RESULT_FAILED;
  for (uint32_t k = 0; k < starCount; ++k) {
    StarRecord& star = stars[k];
    if (!ReadFieldFloat(stream, &star.x) || !ReadFieldFloat(stream, &star.y) || !ReadFieldFloat(stream, &star.z) ||
        !ReadField32(stream, &star.flags) || !ReadFieldFloat(stream, &star.fade) || !ReadFieldInt(stream, &star.element)) {
      return RESULT_FAILED;
    }
    // A star drawn on an element the level does not have, or at an alpha no star has, is damage.
    if ((star.element != -1 && (star.element < 0 || static_cast<uint32_t>(star.element) >= m_ElementCount)) ||
        !IsFade(star.fade)) {
      return RESULT_FAILED;
    }
  }

  for (size_t i = 0; i < kAmbientChannels; ++i) {
    m_AmbientTimers[i] = timers[i];
    if (stage != nullptr) stage->ambient[i].done = done[i];
  }
  // The old array is freed only after the new one has been read and checked. Take hands the
  // scratch array over to the level, which frees it the same way at the next load.
  MemoryFree(m_pStars, __FILE__, __LINE__);
  m_pStars = stars.Take();
  m_StarCount = starCount;
  m_CurrentStar = currentStar;
  // Not forced, unlike the music of a replay.
  StartStageMusic(false);
  return RESULT_OK;
}
