// The sliding-block part of the level's description: the frame and board elements, then one
// record per stage after the base part of them all. Every count is checked against the bytes left
// before its array is allocated, and every layout passes the board's one check.
#include "Pelago/ScreenLayeredLevelSliding.h"
#include "Pelago/StreamFields.h"
#include "Tarnel3D/3DModelValidator.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream.h"

namespace {

// Six 16-bit fields: origin column, origin row, picture, kind, block id and flags, in the order
// ReadCell takes them.
constexpr uint64_t kCellBytes = 12;
// Three 16-bit fields and six spare bytes, as ReadOffset takes them.
constexpr uint64_t kOffsetBytes = 12;
// The least a kind takes: its cell count and its movement flags.
constexpr uint64_t kKindMinimumBytes = 3;
// Leaves the bytes in the stream as the working limit. A product of two 16-bit counts, at most
// 65535 * 65535 = 4294836225, still stays below it.
constexpr uint64_t kNoCap = UINT32_MAX;

// The elements start zeroed and no constructor runs, so T has to be plain data. FreeStageParts
// leans on the zeroes: a kind that was never read has null offsets. Callers test for null.
template <typename T>
T* AllocateArray(uint64_t count) {
  return static_cast<T*>(MemoryCalloc(count, sizeof(T), __FILE__, __LINE__));
}

// The origin is signed: a stored 0xFFFF becomes -1. A failed read may leave the cell half filled,
// and the values are not judged here; ReadStagePart does that with CheckLayout once the whole
// layout is in.
bool ReadCell(CUtilsStream* stream, SlidingCell* cell) {
  uint16_t column, row;
  if (!ReadField16(stream, &column) || !ReadField16(stream, &row)) return false;
  cell->originColumn = static_cast<int16_t>(column);
  cell->originRow = static_cast<int16_t>(row);
  return ReadField16(stream, &cell->picture) && ReadField16(stream, &cell->kind) &&
         ReadField16(stream, &cell->blockId) && ReadField16(stream, &cell->flags);
}

// All 12 bytes are taken before anything is stored, so a short stream leaves the offset as it was.
// The spare fields are read only to keep the stream in step.
bool ReadOffset(CUtilsStream* stream, BlockCellOffset* offset) {
  uint16_t dx, spare, dy;
  uint8_t spares[6];
  if (!ReadField16(stream, &dx) || !ReadField16(stream, &spare) || !ReadField16(stream, &dy) ||
      !stream->Read(spares, 1, sizeof spares)) {
    return false;
  }
  offset->dx = static_cast<int16_t>(dx);
  offset->dy = static_cast<int16_t>(dy);
  return true;
}

// A count of 0 is accepted and leaves the offsets null. On failure the array stays attached to the
// kind, where FreeStageParts finds it. The validity test comes last because it needs the flags,
// which follow the offsets in the stream.
bool ReadKind(CUtilsStream* stream, BlockKind* kind) {
  uint16_t count;
  if (!ReadField16(stream, &count) || !CheckRecordCount(stream, count, kOffsetBytes, kNoCap)) return false;
  if (count != 0) {
    kind->offsets = AllocateArray<BlockCellOffset>(count);
    if (kind->offsets == nullptr) return false;
    kind->offsetCount = count;
    for (uint16_t i = 0; i < count; ++i) {
      if (!ReadOffset(stream, &kind->offsets[i])) return false;
    }
  }
  return ReadField8(stream, &kind->moveFlags) && sliding::IsValidBlockKind(*kind);
}

}  // namespace

TResult CScreenLayeredLevelSliding::ReadReleaseData(CUtilsStream* stream) {
  // The stage records go with the base's description: their arrays and the board first.
  FreeStageParts();
  MemoryFree(m_pCells, __FILE__, __LINE__);
  // Cleared because DrawPieces and TakesInput take a null board to mean there is nothing to draw
  // or play.
  m_pCells = nullptr;
  return Failed(CScreenLayeredLevelBase::ReadReleaseData(stream)) ? RESULT_FAILED : RESULT_OK;
}

// The two element indexes stand only once, ahead of stage 0's part; for later stages the stream is
// already at the stage's own fields. Both are read into locals first, so the members change only
// when both lie inside the element table.
TResult CScreenLayeredLevelSliding::ReadStageTail(CUtilsStream* stream, uint32_t stage) {
  bool read = true;
  if (stage == 0) {
    int32_t frame, board;
    read = ReadFieldInt(stream, &frame) && ReadFieldInt(stream, &board) && frame >= 0 &&
           static_cast<uint32_t>(frame) < m_ElementCount && board >= 0 && static_cast<uint32_t>(board) < m_ElementCount;
    if (read) {
      m_FrameElement = frame;
      m_BoardElement = board;
    }
  }
  auto* record = static_cast<SlidingStage*>(LevelStageAt(stage));
  if (!read || record == nullptr || Failed(ReadStagePart(stream, record))) {
    // The base drops the whole description; the arrays read so far go with it.
    FreeStageParts();
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

// Reads the picture mask, the block kinds, the board size, both layouts with their exits, and the
// closing fields, in stream order. Each array is hung on the stage as soon as it is allocated, so
// a failure can simply return: ReadStageTail then calls FreeStageParts.
TResult CScreenLayeredLevelSliding::ReadStagePart(CUtilsStream* stream, SlidingStage* stage) {
  uint16_t columns, rows;
  if (!ReadField16(stream, &columns) || !ReadField16(stream, &rows) || !sliding::IsValidPictureGrid(columns, rows)) {
    return RESULT_FAILED;
  }
  // Widened before multiplying, since two 16-bit values would be multiplied as int, which 65535 *
  // 65535 overflows.
  const uint64_t pictures = uint64_t{columns} * rows;
  if (!CheckRecordCount(stream, pictures, 2, kNoCap)) return RESULT_FAILED;
  stage->pictureMask = AllocateArray<uint16_t>(pictures);
  if (stage->pictureMask == nullptr) return RESULT_FAILED;
  stage->pictureColumns = columns;
  stage->pictureRows = rows;
  for (uint64_t i = 0; i < pictures; ++i) {
    if (!ReadField16(stream, &stage->pictureMask[i])) return RESULT_FAILED;
  }

  uint16_t kindCount;
  // At least one kind is required, because cells refer to their kind by its index in this array.
  if (!ReadField16(stream, &kindCount) || kindCount == 0 ||
      !CheckRecordCount(stream, kindCount, kKindMinimumBytes, kNoCap)) {
    return RESULT_FAILED;
  }
  stage->kinds = AllocateArray<BlockKind>(kindCount);
  if (stage->kinds == nullptr) return RESULT_FAILED;
  // Set before the kinds are read, so that after a failure in the middle FreeStageParts still
  // visits the kind that failed with its offsets allocated.
  stage->kindCount = kindCount;
  for (uint16_t k = 0; k < kindCount; ++k) {
    if (!ReadKind(stream, &stage->kinds[k])) return RESULT_FAILED;
  }

  uint16_t width, height;
  if (!ReadField16(stream, &width) || !ReadField16(stream, &height) || !sliding::IsValidBoardSize(width, height)) {
    return RESULT_FAILED;
  }
  const uint64_t cells = uint64_t{width} * height;
  // Covers the start and the solution layout in one test: a 6 by 6 board has 36 cells, so 72
  // records or 864 bytes must be left. The exits between them are left to their own reads.
  if (!CheckRecordCount(stream, 2 * cells, kCellBytes, kNoCap)) return RESULT_FAILED;
  stage->boardColumns = width;
  stage->boardRows = height;
  SlidingCell** layouts[2] = {&stage->startLayout, &stage->solutionLayout};
  int32_t* exits[2] = {&stage->startExit, &stage->solutionExit};
  for (size_t l = 0; l < 2; ++l) {
    SlidingCell* layout = AllocateArray<SlidingCell>(cells);
    if (layout == nullptr) return RESULT_FAILED;
    *layouts[l] = layout;
    for (uint64_t i = 0; i < cells; ++i) {
      if (!ReadCell(stream, &layout[i])) return RESULT_FAILED;
    }
    if (!ReadFieldInt(stream, exits[l])) return RESULT_FAILED;
    // The layout stands as its own reference here, while a saved board is checked against the
    // stage's start or solution layout.
    const SlidingBoard board{layout, width, height, stage->kinds, kindCount, layout};
    if (sliding::CheckLayout(board, static_cast<uint32_t>(pictures), true) != RESULT_OK) return RESULT_FAILED;
  }

  // The chain stops at the first failed read, and its order is the order of the fields in the
  // stream.
  const bool tail = ReadStageName(stream, stage->pieceFile) && ReadFieldInt(stream, &stage->stageLink) &&
                    ReadFieldInt(stream, &stage->levelLink) && ReadFieldInt(stream, &stage->spare) &&
                    ReadField16(stream, &stage->clickSound) && ReadField16(stream, &stage->solvedSound) &&
                    ReadField16(stream, &stage->hintAward);
  return tail ? RESULT_OK : RESULT_FAILED;
}

// Works on stages that are complete, partly read or already released, because each pointer is
// cleared after it is freed. It needs m_StageCount and the stage records, so it has to run before
// the base gives them up.
void CScreenLayeredLevelSliding::FreeStageParts() {
  for (uint32_t i = 0; i < m_StageCount; ++i) {
    auto* stage = static_cast<SlidingStage*>(LevelStageAt(i));
    if (stage == nullptr) break;
    // The offsets go first, since they can be reached only through the kinds array. A stage that
    // failed before its kinds were allocated has none to walk.
    for (uint16_t k = 0; stage->kinds != nullptr && k < stage->kindCount; ++k) {
      MemoryFree(stage->kinds[k].offsets, __FILE__, __LINE__);
    }
    MemoryFree(stage->kinds, __FILE__, __LINE__);
    MemoryFree(stage->pictureMask, __FILE__, __LINE__);
    MemoryFree(stage->startLayout, __FILE__, __LINE__);
    MemoryFree(stage->solutionLayout, __FILE__, __LINE__);
    stage->kinds = nullptr;
    stage->kindCount = 0;
    stage->pictureMask = nullptr;
    stage->startLayout = nullptr;
    stage->solutionLayout = nullptr;
  }
}
