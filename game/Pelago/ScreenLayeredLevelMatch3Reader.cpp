// The match-3 part of the level's description: the frame and board elements and the counter,
// then 317 bytes per stage. A stage that could never be played is refused: the deal would have
// no kind, draw pictures the gem mesh lacks, or re-deal forever on a board that has no move.
#include <cstring>

#include "Pelago/ScreenLayeredLevelMatch3.h"
#include "Pelago/StreamFields.h"
#include "TarnelUtils/UtilsStream.h"
#include "TarnelUtils/UtilsString.h"
#include "platform/file/DataName.h"

namespace {

constexpr int32_t kMinLine = 3;


bool ReadStageFields(CUtilsStream* stream, Match3StageRecord* stage) {
  bool read = ReadField8(stream, &stage->pictureColumns) && ReadField8(stream, &stage->pictureRows) &&
              ReadField8(stream, &stage->boardColumns) && ReadField8(stream, &stage->boardRows) &&
              ReadField8(stream, &stage->kindCount) && ReadField8(stream, &stage->firstKind) &&
              ReadField8(stream, &stage->moveFlags) && ReadField32(stream, &stage->selectedColor) &&
              stream->Read(stage->gemPicture, 1, kMatch3PictureNameBytes);
  read = read && ReadField8(stream, &stage->boardFirst) && ReadField8(stream, &stage->hintPicture) &&
         ReadFieldFloat(stream, &stage->idleDelay) && ReadFieldInt(stream, &stage->spare2) &&
         ReadFieldInt(stream, &stage->stageLink) && ReadFieldInt(stream, &stage->levelLink) &&
         ReadFieldInt(stream, &stage->spare1) && ReadFieldInt(stream, &stage->pointsPerGem) &&
         ReadFieldInt(stream, &stage->target) && ReadFieldInt(stream, &stage->helpNumber) &&
         ReadFieldFloat(stream, &stage->flightTime);
  return read && ReadField16(stream, &stage->clickSound) && ReadField16(stream, &stage->solvedSound) &&
         ReadField16(stream, &stage->lineSound) && ReadField16(stream, &stage->hintAward);
}

// A name ended within its field and, when not empty, one that stays inside the data folder.
bool IsPictureNameSound(const char (&name)[kMatch3PictureNameBytes]) {
  if (std::memchr(name, 0, kMatch3PictureNameBytes) == nullptr) return false;
  if (name[0] == 0) return true;
  char16_t wide[kMatch3PictureNameBytes];
  return StringToWide(name, wide, kMatch3PictureNameBytes) && platform::IsSafeDataName(wide);
}

bool IsPlayable(const Match3StageRecord& stage) {
  const int32_t pictures = stage.pictureColumns * stage.pictureRows;
  const bool boardPlays = stage.boardColumns >= 2 && stage.boardRows >= 2 &&
                          (stage.boardColumns >= kMinLine || stage.boardRows >= kMinLine);
  const bool moves = (stage.moveFlags & (kMoveShift | kMoveSwap)) != 0;
  return stage.kindCount != 0 && pictures != 0 && stage.firstKind + stage.kindCount <= pictures && boardPlays &&
         moves && IsPictureNameSound(stage.gemPicture);
}

}  // namespace

TResult CScreenLayeredLevelMatch3::ReadStageTail(CUtilsStream* stream, uint32_t stage) {
  if (stage == 0) {
    float counterX, counterY;
    if (!ReadFieldInt(stream, &m_FrameElement) || !ReadFieldInt(stream, &m_BoardElement) ||
        !ReadFieldFloat(stream, &counterX) || !ReadFieldFloat(stream, &counterY)) {
      return RESULT_FAILED;
    }
    if (m_FrameElement < 0 || static_cast<uint32_t>(m_FrameElement) >= m_ElementCount || m_BoardElement < 0 ||
        static_cast<uint32_t>(m_BoardElement) >= m_ElementCount) {
      return RESULT_FAILED;
    }
    m_CounterPos = C3DVector3{counterX, counterY, 0.0f};
  }
  Match3StageRecord* record = static_cast<Match3StageRecord*>(LevelStageAt(stage));
  if (record == nullptr || !ReadStageFields(stream, record) || !IsPlayable(*record)) return RESULT_FAILED;
  return RESULT_OK;
}
