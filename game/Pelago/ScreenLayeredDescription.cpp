// The layered screen's description file: what the world hands over after the file header.
#include <bit>
#include <cmath>

#include "Pelago/GameData.h"
#include "Pelago/ScreenLayeredBase.h"
#include "Tarnel3D/3DModelValidator.h"
#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream.h"

namespace {

// Bytes of the description head after the root's byte: reference size, stage and element count.
constexpr size_t kHeadBytes = 16;
// Bytes of an entry's head: flag and value count.
constexpr size_t kEntryHeadBytes = 3;
// The least a stage takes in the file: its present word.
constexpr uint64_t kStageMinimumBytes = 4;
// No count of a description reaches past this (the bytes left bound it long before).
constexpr uint64_t kNoCap = UINT32_MAX;

// Takes the four bytes as the bits of a float, without converting the number: 0x3F800000 becomes
// 1.0.
float FloatAt(const uint8_t* bytes) { return std::bit_cast<float>(ReadLE32(bytes)); }

// The offsets follow the packed file record, not the struct, which has its own order and padding:
// the file puts flags before itemId, the struct after it. The last bound starts at 55 + 12 = 67
// and ends the 71 bytes.
void DecodeElement(const uint8_t* bytes, ScreenElement* element) {
  element->spare0 = bytes[0];
  element->key = ReadLE32(bytes + 1);
  element->flags = ReadLE32(bytes + 5);
  element->itemId = ReadLE32(bytes + 9);
  element->fade = 0.0f;
  element->position = C3DVector3(FloatAt(bytes + 13), FloatAt(bytes + 17), FloatAt(bytes + 21));
  element->hitOffset = C3DVector3(FloatAt(bytes + 25), FloatAt(bytes + 29), FloatAt(bytes + 33));
  element->coverFlag1 = bytes[37];
  element->hintRadius = FloatAt(bytes + 38);
  element->panel = ReadLE16(bytes + 42);
  element->parallax = C3DVector2{FloatAt(bytes + 44), FloatAt(bytes + 48)};
  element->coverFlag2 = bytes[52];
  element->spare65 = bytes[53];
  element->silhouette = bytes[54];
  for (int side = 0; side < 4; ++side) element->bounds[side] = FloatAt(bytes + 55 + 4 * side);
}

// The count must be the one the array was allocated with. Entries that reading never reached hold
// null values from the zeroed allocation.
void FreeEntries(ElementEntry* entries, uint32_t count) {
  if (entries == nullptr) return;
  for (uint32_t i = 0; i < count; ++i) MemoryFree(entries[i].values, __FILE__, __LINE__);
  MemoryFree(entries, __FILE__, __LINE__);
}

}  // namespace

TResult CScreenLayeredBase::ReadReleaseData(CUtilsStream* stream) {
  // The old description goes first, so a failed reload leaves the screen empty rather than with a
  // mixture of both.
  FreeDescription();
  if (Failed(CScreenBase::ReadReleaseData(stream))) return RESULT_FAILED;
  if (Failed(ReadDescription(stream))) {
    FreeDescription();
    return RESULT_FAILED;
  }
  // Added only after the whole description has been read, so a failed one leaves the total alone.
  if (CGameData* game = GetGameData(m_pWorld)) game->ElementTotal += static_cast<int32_t>(m_ElementCount);
  return RESULT_OK;
}

// Each part is stored in its member as soon as it is allocated. The steps can therefore simply
// return on failure, and ReadReleaseData frees whatever was built.
TResult CScreenLayeredBase::ReadDescription(CUtilsStream* stream) {
  uint8_t head[kHeadBytes];
  if (!stream->Read(head, 1, kHeadBytes)) return RESULT_FAILED;
  const uint32_t stageCount = ReadLE32(head + 8);
  // The count is held against the stream before anything is allocated: 1000 stages need at least
  // 4000 bytes. A damaged count fails here instead of asking for a huge array.
  if (!CheckRecordCount(stream, stageCount, kStageMinimumBytes, kNoCap)) return RESULT_FAILED;
  if (stageCount != 0) {
    m_StageCount = stageCount;
    if (Failed(AllocateStages(stageCount))) return RESULT_FAILED;
    // Zeroed, so stages not yet read, or without entries, are null when FreeDescription walks the
    // table.
    m_ppStageEntries = static_cast<ElementEntry**>(MemoryCalloc(stageCount, sizeof(ElementEntry*), __FILE__, __LINE__));
    if (m_ppStageEntries == nullptr) return RESULT_FAILED;
  }
  // Elements are draw groups: no more of them than a model may hold.
  const uint32_t elementCount = ReadLE32(head + 12);
  if (!CheckRecordCount(stream, elementCount, kElementRecordBytes, kModelMaxGroups)) return RESULT_FAILED;
  if (Failed(ReadElements(stream, elementCount))) return RESULT_FAILED;
  // Entries come after the elements because each stage's list has one entry per element and its
  // length is not in the file.
  for (uint32_t stage = 0; stage < m_StageCount; ++stage) {
    if (Failed(ReadStageEntries(stream, stage))) return RESULT_FAILED;
  }
  if (Failed(ReadElementOrder(stream))) return RESULT_FAILED;
  // The reference size is taken over last, so a failed description leaves the earlier size in
  // place.
  m_ReferenceWidth = FloatAt(head);
  m_ReferenceHeight = FloatAt(head + 4);
  return RESULT_OK;
}

TResult CScreenLayeredBase::ReadElements(CUtilsStream* stream, uint32_t count) {
  if (count == 0) return RESULT_OK;
  m_pElements = static_cast<ScreenElement*>(MemoryCalloc(count, sizeof(ScreenElement), __FILE__, __LINE__));
  if (m_pElements == nullptr) return RESULT_FAILED;
  // Set before the records are read, since FreeDescription and the later steps size their work by
  // it; records not yet read are zero.
  m_ElementCount = count;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t bytes[kElementRecordBytes];
    if (!stream->Read(bytes, 1, kElementRecordBytes)) return RESULT_FAILED;
    DecodeElement(bytes, &m_pElements[i]);
  }
  return RESULT_OK;
}

TResult CScreenLayeredBase::ReadStageEntries(CUtilsStream* stream, uint32_t stage) {
  uint8_t present[4];
  if (!stream->Read(present, 1, sizeof present)) return RESULT_FAILED;
  if (ReadLE32(present) == 0) return RESULT_OK;
  // Entries for a stage the screen keeps no record of have nowhere to go.
  LayeredStage* record = GetStage(stage);
  if (record == nullptr) return RESULT_FAILED;
  // Without elements nothing follows the present word, and the next read starts at the next stage.
  if (m_ElementCount == 0) return RESULT_OK;
  if (!CheckRecordCount(stream, m_ElementCount, kEntryHeadBytes, kNoCap)) return RESULT_FAILED;
  ElementEntry* entries = static_cast<ElementEntry*>(MemoryCalloc(m_ElementCount, sizeof(ElementEntry), __FILE__, __LINE__));
  if (entries == nullptr) return RESULT_FAILED;
  // The owning table gets the array before it is filled, so a failure half-way still frees it. The
  // stage record is pointed at it only at the end and never sees a partial list.
  m_ppStageEntries[stage] = entries;
  for (uint32_t i = 0; i < m_ElementCount; ++i) {
    uint8_t entryHead[kEntryHeadBytes];
    if (!stream->Read(entryHead, 1, kEntryHeadBytes)) return RESULT_FAILED;
    // The bytes 01 02 00 mean flag 1 and two values, so eight more bytes follow.
    const uint16_t count = ReadLE16(entryHead + 1);
    entries[i].entryFlag = entryHead[0];
    if (count == 0) continue;
    if (!CheckRecordCount(stream, count, 4, kNoCap)) return RESULT_FAILED;
    uint32_t* values = static_cast<uint32_t*>(MemoryAlloc(uint64_t{count} * 4, __FILE__, __LINE__));
    if (values == nullptr) return RESULT_FAILED;
    // Attached before the values are read, so that a short read does not lose the block.
    entries[i].values = values;
    entries[i].count = count;
    for (uint16_t v = 0; v < count; ++v) {
      uint8_t word[4];
      if (!stream->Read(word, 1, sizeof word)) return RESULT_FAILED;
      values[v] = ReadLE32(word);
    }
  }
  record->entries = entries;
  return RESULT_OK;
}

TResult CScreenLayeredBase::ReadElementOrder(CUtilsStream* stream) {
  if (m_ElementCount == 0) return RESULT_OK;
  if (!CheckRecordCount(stream, m_ElementCount, 2, kNoCap)) return RESULT_FAILED;
  m_pElementOrder = static_cast<uint16_t*>(MemoryAlloc(uint64_t{m_ElementCount} * 2, __FILE__, __LINE__));
  if (m_pElementOrder == nullptr) return RESULT_FAILED;
  for (uint32_t i = 0; i < m_ElementCount; ++i) {
    uint8_t bytes[2];
    if (!stream->Read(bytes, 1, sizeof bytes)) return RESULT_FAILED;
    // The order names elements: one past them would send its readers past the array.
    m_pElementOrder[i] = ReadLE16(bytes);
    // With five elements, 4 is the highest index accepted; a 5 makes the whole description fail.
    if (m_pElementOrder[i] >= m_ElementCount) return RESULT_FAILED;
  }
  return RESULT_OK;
}

// Can run at any point of a half-built description and more than once, since each pointer is
// cleared after its free. The element count is reset last because both the animation table and the
// entry arrays are measured by it.
void CScreenLayeredBase::FreeDescription() {
  // The animations are the elements': they go with them.
  FreeAnimations();
  // The table can be null while the stage count is already set, when an allocation failed between
  // the two; the loop then does nothing.
  for (uint32_t stage = 0; m_ppStageEntries != nullptr && stage < m_StageCount; ++stage) {
    FreeEntries(m_ppStageEntries[stage], m_ElementCount);
  }
  MemoryFree(m_ppStageEntries, __FILE__, __LINE__);
  m_ppStageEntries = nullptr;
  MemoryFree(m_pStages, __FILE__, __LINE__);
  m_pStages = nullptr;
  m_StageCount = 0;
  MemoryFree(m_pElements, __FILE__, __LINE__);
  m_pElements = nullptr;
  MemoryFree(m_pElementOrder, __FILE__, __LINE__);
  m_pElementOrder = nullptr;
  m_ElementCount = 0;
}
