// A match-3 level's description over arbitrary bytes, the stage entered, then its saved block
// read from the bytes that follow, then frames of play and the solve button's removal. A read
// stage can be dealt: kinds among its pictures, a board of at least 2 x 2 with room for a line, a
// move allowed and a picture name ended in its field; the frame and board are elements. A dealt
// or loaded board holds only gems of the stage's kinds in known states at finite heights, its
// selection and moving cells on the board and running charges of finite, non-negative frames.
#include <cmath>
#include <cstring>

#include "FuzzLevelBlock.h"
#include "Pelago/ScreenLayeredLevelMatch3.h"

namespace {

bool HoldsStage(const Match3StageRecord& stage) {
  const int32_t pictures = stage.pictureColumns * stage.pictureRows;
  return stage.kindCount != 0 && stage.firstKind + stage.kindCount <= pictures && stage.boardColumns >= 2 &&
         stage.boardRows >= 2 && (stage.boardColumns >= 3 || stage.boardRows >= 3) &&
         (stage.moveFlags & (kMoveShift | kMoveSwap)) != 0 &&
         std::memchr(stage.gemPicture, 0, kMatch3PictureNameBytes) != nullptr;
}

bool HoldsCell(const Match3Cell& cell, const Match3StageRecord& stage) {
  return cell.kind >= stage.firstKind && cell.kind < stage.firstKind + stage.kindCount && cell.state >= kCellMoving &&
         cell.state <= kCellMarked && std::isfinite(cell.fallOffset);
}

bool HoldsBoard(const CScreenLayeredLevelMatch3& level, const Match3StageRecord& stage) {
  const int32_t cells = stage.boardColumns * stage.boardRows;
  for (int32_t i = 0; i < cells; ++i) {
    if (!HoldsCell(level.m_pCells[i], stage)) return false;
  }
  if (level.m_Selected != kMatch3NoCell && level.m_Selected >= cells) return false;
  const bool swapping = level.m_AnimState == kMatch3Swap || level.m_AnimState == kMatch3SwapBack;
  if (swapping && (level.m_AnimA < 0 || level.m_AnimA >= cells || level.m_AnimB < 0 || level.m_AnimB >= cells)) {
    return false;
  }
  return level.m_AnimState >= kMatch3Idle && level.m_AnimState <= kMatch3Vanishing &&
         fuzz::ChargesRun(level.m_pWorld);
}

bool Holds(const CScreenLayeredLevelMatch3& level) {
  const Match3StageRecord* stage = level.CurrentMatch3Stage();
  if (stage == nullptr || !HoldsStage(*stage)) return false;
  if (!fuzz::IsElement(level.m_FrameElement, level.m_ElementCount) ||
      !fuzz::IsElement(level.m_BoardElement, level.m_ElementCount)) {
    return false;
  }
  return level.m_pCells == nullptr || HoldsBoard(level, *stage);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::ReadLevelAndBlock<CScreenLayeredLevelMatch3>(data, size, Holds, [](CScreenLayeredLevelMatch3& played) {
    for (int frame = 0; frame < 30; ++frame) played.Update();
    played.RemoveMostFrequentGem();
    for (int frame = 0; frame < 30; ++frame) played.Update();
  });
}
