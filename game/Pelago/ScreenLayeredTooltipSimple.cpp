/*
 * Adds to the tooltip panel a text per key record and a completion made of a text, action lists
 * and a sound. The base class reads its part first, since that fills the key records this part
 * then extends with their texts. During play ShowKey queues the text of a shown element, and
 * CheckComplete tests the elements' toggle flags and runs the completion. The base's m_Done guards
 * that completion and is saved with the panel, so a reloaded panel does not complete again.
 */
#include "Pelago/ScreenLayeredTooltipSimple.h"

#include "Pelago/GameSound.h"
#include "Sounds/SoundsManager.h"
#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream.h"

namespace {

constexpr uint32_t kOverlayColor = 0xFFFFFFFF;

bool ReadInt32(CUtilsStream* stream, int32_t* value) {
  uint8_t bytes[4];
  if (!stream->Read(bytes, 1, sizeof bytes)) return false;
  *value = static_cast<int32_t>(ReadLE32(bytes));
  return true;
}

}  // namespace

CScreenLayeredTooltipSimple::CScreenLayeredTooltipSimple(CWorldData* world, uint16_t index)
    : CScreenLayeredTooltipBase(world, index), m_Completion(world) {
  m_TypeCode = kScreenTypeTooltipSimple;
}

TResult CScreenLayeredTooltipSimple::Release() {
  m_Completion.Clear();
  return CScreenLayeredTooltipBase::Release();
}

TResult CScreenLayeredTooltipSimple::AllocateStages(uint32_t count) { return AllocatePanelStages<SimpleStage>(count); }

LayeredStage* CScreenLayeredTooltipSimple::GetStage(uint32_t i) { return PanelStageRecord<SimpleStage>(i); }

// A count of 0 succeeds and leaves no array. The base's reading code sets m_KeyRecordCount only
// after this returns, so the count must not be relied on here.
TResult CScreenLayeredTooltipSimple::AllocateKeyRecords(uint32_t count) {
  FreeKeyRecords();
  if (count == 0) return RESULT_OK;
  m_pKeyRecords = MemoryCalloc(count, sizeof(SimpleKeyRecord), __FILE__, __LINE__);
  return m_pKeyRecords != nullptr ? RESULT_OK : RESULT_FAILED;
}

// Tests the pointer as well as the index, so a panel without an array answers null whatever its
// count says.
SimpleKeyRecord* CScreenLayeredTooltipSimple::Record(uint32_t i) {
  if (m_pKeyRecords == nullptr || i >= m_KeyRecordCount) return nullptr;
  return &static_cast<SimpleKeyRecord*>(m_pKeyRecords)[i];
}

// The base fills and reads records through their head alone; going through Record keeps the
// array's stride that of the larger SimpleKeyRecord.
TooltipKeyRecord* CScreenLayeredTooltipSimple::GetKeyRecord(uint32_t i) {
  SimpleKeyRecord* record = Record(i);
  return record != nullptr ? &record->head : nullptr;
}

TResult CScreenLayeredTooltipSimple::ReadReleaseData(CUtilsStream* stream) {
  m_Completion.Clear();
  if (Failed(CScreenLayeredTooltipBase::ReadReleaseData(stream))) return RESULT_FAILED;
  // The base part has succeeded by now, so a failure here must also drop the key records it
  // allocated, along with any lists already loaded.
  if (Failed(ReadSimplePart(stream))) {
    m_Completion.Clear();
    FreeKeyRecords();
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

// The order of the reads is the data format: all record texts, the completion text, the action
// lists, then the sound.
TResult CScreenLayeredTooltipSimple::ReadSimplePart(CUtilsStream* stream) {
  for (uint32_t i = 0; i < m_KeyRecordCount; ++i) {
    if (!ReadInt32(stream, &Record(i)->text)) return RESULT_FAILED;
  }
  SimpleStage* stage = Stage();
  uint8_t sound[2];
  if (!ReadInt32(stream, &stage->completionText) || Failed(m_Completion.Load(stream)) ||
      !stream->Read(sound, 1, sizeof sound)) {
    return RESULT_FAILED;
  }
  stage->completionSound = ReadLE16(sound);
  return RESULT_OK;
}

TResult CScreenLayeredTooltipSimple::SaveState(CUtilsStream* stream) {
  if (Failed(CScreenLayeredTooltipBase::SaveState(stream))) return RESULT_FAILED;
  const SimpleStage* stage = Stage();
  uint8_t bytes[4];
  // Without a stage -1 is written, so the block keeps its length.
  WriteLE32(bytes, static_cast<uint32_t>(stage != nullptr ? stage->completionText : -1));
  return stream->Write(bytes, 1, sizeof bytes) ? RESULT_OK : RESULT_FAILED;
}

TResult CScreenLayeredTooltipSimple::LoadState(CUtilsStream* stream, int32_t version) {
  if (Failed(CScreenLayeredTooltipBase::LoadState(stream, version))) return RESULT_FAILED;
  SimpleStage* stage = Stage();
  int32_t text;
  if (stage == nullptr || !ReadInt32(stream, &text)) return RESULT_FAILED;
  stage->completionText = text;
  return RESULT_OK;
}

void CScreenLayeredTooltipSimple::OnStageStart() {
  const SimpleStage* stage = Stage();
  if (stage == nullptr) return;
  if (m_Locked == 0) PrepareGameSound(m_pWorld, stage->head.sound);
  PrepareGameSound(m_pWorld, stage->completionSound);
}

int32_t CScreenLayeredTooltipSimple::ShowKey(uint16_t key, uint16_t key2, bool fade) {
  const int32_t element = CScreenLayeredTooltipBase::ShowKey(key, key2, fade);
  // Only the first record of the element counts, even when it has no text: with records of element
  // 3 holding texts -1 and 40, nothing is queued.
  for (uint32_t i = 0; element >= 0 && i < m_KeyRecordCount; ++i) {
    const SimpleKeyRecord* record = Record(i);
    if (record->head.element != element) continue;
    if (record->text != -1) PushText(record->text);
    break;
  }
  return element;
}

// Records without an element are passed over: with elements 0, 2 and none, the panel completes
// once 0 and 2 carry the flag. A panel whose records name no element completes on the first call.
bool CScreenLayeredTooltipSimple::CheckComplete() {
  const SimpleStage* stage = Stage();
  if (m_Done != 0 || stage == nullptr) return false;
  for (uint32_t i = 0; i < m_KeyRecordCount; ++i) {
    const uint16_t element = Record(i)->head.element;
    // The index needs no range test here because ReadPanelPart refuses a record whose element lies
    // beyond the panel's elements.
    if (element != kNoPanelElement && (m_pElements[element].flags & kElementPendingToggle) == 0) return false;
  }
  if (stage->completionText != -1) PushText(stage->completionText);
  m_Completion.Execute(false);
  PlayGameSound(m_pWorld, stage->completionSound);
  m_Done = 1;
  return true;
}

bool CScreenLayeredTooltipSimple::IndicesExist(const CPelagoWorld& world) const {
  return CScreenLayeredTooltipBase::IndicesExist(world) && m_Completion.TargetsExist(world);
}

void CScreenLayeredTooltipSimple::RenderPanel() {
  if (m_Locked != 0) return;
  CScreenLayeredTooltipBase::RenderPanel();
  if (!ShowsOverlay()) return;
  for (uint32_t i = 0; i < m_ElementCount; ++i) DrawCollisionGroup(i, kOverlayColor);
}
