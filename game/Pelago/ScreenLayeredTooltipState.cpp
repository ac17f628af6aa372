// The tooltip panel's description part and its profile block.
#include <bit>

#include "Pelago/GameData.h"
#include "Pelago/ScreenLayeredTooltipBase.h"
#include "Tarnel3D/3DModelValidator.h"
#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsStream.h"

namespace {

// Bytes of the panel's head in the description: locked, state, width, key-record count, sound.
constexpr size_t kPanelHeadBytes = 15;
// Three little-endian 16-bit values: element, key and key2.
constexpr uint64_t kKeyRecordBytes = 6;
// Bytes of the panel's fields in the profile block before its texts.
constexpr size_t kSavedPanelBytes = 10;

// Relies on the panel states being consecutive integers from kPanelOpen to kPanelClosing.
bool IsPanelState(int32_t state) { return state >= kPanelOpen && state <= kPanelClosing; }

}  // namespace

// Old key records go first, so a failed read does not leave those of an earlier one behind.
// Scaling waits until both parts are read, because it needs the final elements and must touch each
// value exactly once per read.
TResult CScreenLayeredTooltipBase::ReadReleaseData(CUtilsStream* stream) {
  FreeKeyRecords();
  if (Failed(CScreenLayeredBase::ReadReleaseData(stream))) return RESULT_FAILED;
  if (Failed(ReadPanelPart(stream))) {
    FreeKeyRecords();
    return RESULT_FAILED;
  }
  const CGameData* game = GetGameData(m_pWorld);
  // Without game data the layout keeps its own size. With a factor of 1.5, a width of 200 becomes
  // 300, and the element positions, hit offsets and hint radii grow alike.
  const float scale = game != nullptr ? game->LayoutFactor[2] : 1.0f;
  m_PanelWidth *= scale;
  for (uint32_t i = 0; i < m_ElementCount; ++i) {
    ScreenElement& element = m_pElements[i];
    element.position.x *= scale;
    element.position.y *= scale;
    element.hitOffset.x *= scale;
    element.hitOffset.y *= scale;
    element.hintRadius *= scale;
  }
  return RESULT_OK;
}

// The head holds locked at byte 0, state at 1, width at 5, record count at 9 and sound at 13.
// State, stage and count are checked before anything is allocated or stored.
TResult CScreenLayeredTooltipBase::ReadPanelPart(CUtilsStream* stream) {
  uint8_t head[kPanelHeadBytes];
  if (!stream->Read(head, 1, sizeof head)) return RESULT_FAILED;
  const int32_t state = static_cast<int32_t>(ReadLE32(head + 1));
  const uint32_t count = ReadLE32(head + 9);
  TooltipStage* stage = PanelStage();
  if (!IsPanelState(state) || stage == nullptr) return RESULT_FAILED;
  if (!CheckRecordCount(stream, count, kKeyRecordBytes, UINT32_MAX)) return RESULT_FAILED;
  if (count != 0 && Failed(AllocateKeyRecords(count))) return RESULT_FAILED;
  // Must follow the allocation and precede the loop: GetKeyRecord may test its index against this
  // count, as the simple panel's does.
  m_KeyRecordCount = count;
  m_Locked = head[0];
  m_State = state;
  m_PanelWidth = std::bit_cast<float>(ReadLE32(head + 5));
  stage->sound = ReadLE16(head + 13);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t bytes[kKeyRecordBytes];
    TooltipKeyRecord* record = GetKeyRecord(i);
    if (record == nullptr || !stream->Read(bytes, 1, sizeof bytes)) return RESULT_FAILED;
    record->element = ReadLE16(bytes);
    record->key = ReadLE16(bytes + 2);
    record->key2 = ReadLE16(bytes + 4);
    // The record's element is drawn and toggled: it must be one of the panel's.
    if (record->element != kNoPanelElement && record->element >= m_ElementCount) return RESULT_FAILED;
  }
  return RESULT_OK;
}

// Writes done, locked, the progress at byte 2 and the state at byte 6, then the text queue.
// LoadState reads the same order, so both must change together.
TResult CScreenLayeredTooltipBase::SaveState(CUtilsStream* stream) {
  if (Failed(CScreenLayeredBase::SaveState(stream))) return RESULT_FAILED;
  uint8_t bytes[kSavedPanelBytes];
  bytes[0] = m_Done;
  bytes[1] = m_Locked;
  WriteLE32(bytes + 2, std::bit_cast<uint32_t>(m_AppearProgress));
  WriteLE32(bytes + 6, static_cast<uint32_t>(m_State));
  if (!stream->Write(bytes, 1, sizeof bytes)) return RESULT_FAILED;
  return m_TextQueue.Save(stream);
}

TResult CScreenLayeredTooltipBase::LoadState(CUtilsStream* stream, int32_t version) {
  if (Failed(CScreenLayeredBase::LoadState(stream, version))) return RESULT_FAILED;
  uint8_t bytes[kSavedPanelBytes];
  if (!stream->Read(bytes, 1, sizeof bytes)) return RESULT_FAILED;
  const float progress = std::bit_cast<float>(ReadLE32(bytes + 2));
  const int32_t state = static_cast<int32_t>(ReadLE32(bytes + 6));
  // A progress outside 0..1 (NaN included) would slide the panel off its place.
  if (!(progress >= 0.0f && progress <= 1.0f) || !IsPanelState(state)) return RESULT_FAILED;
  // The queue is loaded before the four fields are assigned, so they keep their old values
  // whenever this function fails.
  if (Failed(m_TextQueue.Load(stream))) return RESULT_FAILED;
  m_Done = bytes[0];
  m_Locked = bytes[1];
  m_AppearProgress = progress;
  m_State = state;
  return RESULT_OK;
}
