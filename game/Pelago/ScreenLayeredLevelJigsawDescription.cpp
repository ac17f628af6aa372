// The tile puzzle's part of its description file: the background and board elements, then each
// stage's grid, masks, moves, pictures and sounds. A value the puzzle could not play with fails
// the read with a line naming the level and the field.
#include "Pelago/ScreenLayeredLevelJigsaw.h"
#include "Pelago/StreamFields.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream.h"

namespace {

bool ReadMask(CUtilsStream* stream, uint32_t bytes, uint8_t** mask) {
  *mask = static_cast<uint8_t*>(MemoryAlloc(bytes, __FILE__, __LINE__));
  return *mask != nullptr && stream->Read(*mask, 1, bytes);
}

bool IsElement(int32_t element, uint32_t count) { return element >= 0 && static_cast<uint32_t>(element) < count; }

}  // namespace

TResult CScreenLayeredLevelJigsaw::ReadReleaseData(CUtilsStream* stream) {
  // The masks go with the stage records the level base frees.
  FreeStageMasks();
  m_MeshStage = -1;
  return CScreenLayeredLevelBase::ReadReleaseData(stream);
}

TResult CScreenLayeredLevelJigsaw::ReadStageTail(CUtilsStream* stream, uint32_t index) {
  const char16_t* field = nullptr;
  // The level's two elements come before the first stage's part.
  if (index == 0) {
    if (!ReadFieldInt(stream, &m_BackgroundElement) || !ReadFieldInt(stream, &m_BoardElement)) {
      field = u"elements";
    } else if (!IsElement(m_BackgroundElement, m_ElementCount)) {
      field = u"background element";
    } else if (!IsElement(m_BoardElement, m_ElementCount)) {
      field = u"board element";
    }
  }
  auto* stage = static_cast<JigsawStage*>(LevelStageAt(index));
  if (field == nullptr && stage == nullptr) field = u"stage";
  if (field == nullptr && (!ReadField8(stream, &stage->columns) || !ReadField8(stream, &stage->rows))) field = u"size";
  // Cell sizes divide by the grid's sides.
  if (field == nullptr && (stage->columns == 0 || stage->rows == 0)) field = u"columns or rows";
  const uint32_t cells = field == nullptr ? uint32_t{stage->columns} * stage->rows : 0;
  if (field == nullptr &&
      (!ReadMask(stream, stage->columns, &stage->columnMask) || !ReadMask(stream, stage->rows, &stage->rowMask) ||
       !ReadMask(stream, cells, &stage->cellMaskA) || !ReadMask(stream, cells, &stage->cellMaskB))) {
    field = u"masks";
  }
  if (field == nullptr && (!ReadField16(stream, &stage->gapId) || !ReadField16(stream, &stage->flags) ||
                           !ReadField32(stream, &stage->highlightColor) || !ReadField8(stream, &stage->shuffleMoves))) {
    field = u"moves";
  }
  // A gap that no cell holds would be looked for and used all the same.
  if (field == nullptr && stage->gapId != kNoGap && stage->gapId >= cells) field = u"gap id";
  if (field == nullptr && (!ReadStageName(stream, stage->frontPicture) || !ReadStageName(stream, stage->backPicture))) {
    field = u"pictures";
  }
  if (field == nullptr &&
      (!ReadField8(stream, &stage->showBoardElement) || !ReadFieldInt(stream, &stage->nextStage) ||
       !ReadFieldInt(stream, &stage->nextLevel) || !ReadFieldInt(stream, &stage->reserved) ||
       !ReadField16(stream, &stage->moveSound) || !ReadField16(stream, &stage->solvedSound) ||
       !ReadField16(stream, &stage->hintsOnWin))) {
    field = u"end";
  }
  if (field == nullptr) return RESULT_OK;
  LogPrint(m_pWorld->logPath, 0, u"# CScreenLayeredLevelJigsaw::ReadReleaseData failed! level %d stage %d: %s !!!\n",
           static_cast<int32_t>(m_Index), static_cast<int32_t>(index), field);
  FreeStageMasks();
  return RESULT_FAILED;
}
