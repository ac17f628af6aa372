// The toolbar list's block of the profile saves.
#include <bit>
#include <cmath>

#include "Pelago/GameData.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Pelago/Toolbar.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsStream.h"

namespace {

// Writes the list as a fixed 18-byte head followed by one 44-byte record per entry, and reads the
// same layout back. SaveState and LoadState share the byte offsets, so a field moved in one must
// move in the other and in IsSavedEntry. Loading checks the head, switches the mode and then
// rebuilds the entries one at a time; a bad record empties the list again.
constexpr size_t kHeadBytes = 18;
constexpr size_t kEntryBytes = 44;

// Carries the bits over unchanged, so a float survives exactly; the byte-wise access also allows
// unaligned offsets such as 10.
float FloatAt(const uint8_t* bytes) { return std::bit_cast<float>(ReadLE32(bytes)); }
void PutFloat(uint8_t* bytes, float value) { WriteLE32(bytes, std::bit_cast<uint32_t>(value)); }

}  // namespace

TResult CToolbar::SaveState(CUtilsStream* stream) {
  if (stream == nullptr) return RESULT_FAILED;
  uint8_t head[kHeadBytes];
  // LoadState reads exactly this many records, so m_EntryCount must agree with the entries walked
  // below.
  WriteLE32(head, static_cast<uint32_t>(m_EntryCount));
  head[4] = m_ListShown;
  WriteLE32(head + 5, static_cast<uint32_t>(m_MaximumShown));
  head[9] = m_Centred;
  PutFloat(head + 10, m_SpeedMultiplier);
  WriteLE32(head + 14, static_cast<uint32_t>(m_Mode));
  if (!stream->Write(head, 1, kHeadBytes)) return RESULT_FAILED;
  for (uintptr_t v = m_Entries.GetHead(); v != 0; v = m_Entries.GetNext()) {
    const ToolbarEntry& entry = *reinterpret_cast<const ToolbarEntry*>(v);
    uint8_t bytes[kEntryBytes];
    WriteLE32(bytes, static_cast<uint32_t>(entry.key));
    WriteLE16(bytes + 4, entry.level);
    WriteLE16(bytes + 6, entry.element);
    WriteLE32(bytes + 8, static_cast<uint32_t>(entry.count));
    PutFloat(bytes + 12, entry.textWidth);
    PutFloat(bytes + 16, entry.textHeight);
    PutFloat(bytes + 20, entry.iconWidth);
    PutFloat(bytes + 24, entry.iconHeight);
    WriteLE32(bytes + 28, static_cast<uint32_t>(entry.state));
    PutFloat(bytes + 32, entry.progress);
    PutFloat(bytes + 36, entry.shift);
    PutFloat(bytes + 40, entry.slide);
    if (!stream->Write(bytes, 1, kEntryBytes)) return RESULT_FAILED;
  }
  return RESULT_OK;
}

bool CToolbar::IsSavedEntry(const uint8_t* bytes) const {
  const CPelagoWorld* world = dynamic_cast<const CPelagoWorld*>(m_pWorld->world);
  if (world == nullptr || world->m_ppLevels == nullptr) return false;
  const uint16_t level = ReadLE16(bytes + 4);
  const uint16_t element = ReadLE16(bytes + 6);
  if (level >= world->m_LevelCount || world->m_ppLevels[level] == nullptr) return false;
  if (element >= world->m_ppLevels[level]->m_ElementCount) return false;
  // Read unsigned, so a negative state fails the comparison too: -1 becomes 4294967295.
  const uint32_t state = ReadLE32(bytes + 28);
  if (state > kEntryFlash) return false;
  // Covers the seven floats from 12 to 40, stepping over the integer state at 28.
  for (size_t at = 12; at < kEntryBytes; at += 4) {
    if (at != 28 && !std::isfinite(FloatAt(bytes + at))) return false;
  }
  return true;
}

TResult CToolbar::LoadState(CUtilsStream* stream) {
  Clear();
  uint8_t head[kHeadBytes];
  if (stream == nullptr || !stream->Read(head, 1, kHeadBytes)) return RESULT_FAILED;
  const int32_t count = static_cast<int32_t>(ReadLE32(head));
  const int32_t mode = static_cast<int32_t>(ReadLE32(head + 14));
  const float multiplier = FloatAt(head + 10);
  // Rejects an impossible count before any record is read or any setting changed.
  if (count < 0 || count > GetGameData(m_pWorld)->ElementTotal || !std::isfinite(multiplier)) return RESULT_FAILED;
  // Must come before the entries, because MeasureEntry picks the text to measure by m_Mode.
  if (Failed(SetMode(mode))) return RESULT_FAILED;
  m_ListShown = head[4];
  m_MaximumShown = static_cast<int32_t>(ReadLE32(head + 5));
  m_Centred = head[9];
  m_SpeedMultiplier = multiplier;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t bytes[kEntryBytes];
    if (!stream->Read(bytes, 1, kEntryBytes) || !IsSavedEntry(bytes)) {
      Clear();
      return RESULT_FAILED;
    }
    ToolbarEntry* entry = new ToolbarEntry();
    if (entry == nullptr || Failed(m_Entries.AddTail(reinterpret_cast<uintptr_t>(entry)))) {
      // Not in the list yet, so Clear would not reach it.
      delete entry;
      Clear();
      return RESULT_FAILED;
    }
    ++m_EntryCount;
    entry->key = static_cast<int32_t>(ReadLE32(bytes));
    entry->level = ReadLE16(bytes + 4);
    entry->element = ReadLE16(bytes + 6);
    entry->count = static_cast<int32_t>(ReadLE32(bytes + 8));
    entry->iconWidth = FloatAt(bytes + 20);
    entry->iconHeight = FloatAt(bytes + 24);
    entry->state = static_cast<int32_t>(ReadLE32(bytes + 28));
    entry->progress = FloatAt(bytes + 32);
    entry->shift = FloatAt(bytes + 36);
    entry->slide = FloatAt(bytes + 40);
    // Placed again by the next update, the text measured in today's language.
    entry->shown = 0;
    // Passing false keeps the progress and slide just read; true could restart the slide.
    MeasureEntry(entry, false);
  }
  ResetScroll();
  return RESULT_OK;
}
