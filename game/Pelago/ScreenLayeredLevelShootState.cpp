// The round in the profile save: the target places, the score, the stage's lose text, the
// buttons and the two running charges. A block read back is checked whole before it changes
// the round.
#include <cmath>

#include "Pelago/GameData.h"
#include "Pelago/MiniGameCharge.h"
#include "Pelago/ScreenLayeredLevelShoot.h"
#include "Pelago/StreamFields.h"
#include "Tarnel3D/3DModelValidator.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream.h"

namespace {

// Writes the running round to a stream and reads it back. The level base's block comes first, then
// one record per place, then the score, the stage's lose text fields, the buttons and the two
// charges. The number of places isn't stored: both sides take it from PlaceCount, so saving must
// write exactly that many records. Loading gathers all this in locals and replaces the round's own
// fields only after the last check.
constexpr uint64_t kEntryBytes = 16;

// Writes field by field, padding included, which gives 16 bytes: slot and padding 4, progress 4,
// lifetime and padding 4, state 4. ReadEntry must keep the same order and kEntryBytes the same
// sum.
bool WriteEntry(CUtilsStream* stream, const ShootEntry& entry) {
  return WriteField8(stream, entry.slot) && stream->Write(entry.pad1, 1, sizeof entry.pad1) &&
         WriteFieldFloat(stream, entry.progress) && WriteField8(stream, entry.lifetime) &&
         stream->Write(entry.pad9, 1, sizeof entry.pad9) && WriteFieldInt(stream, entry.state);
}

bool ReadEntry(CUtilsStream* stream, ShootEntry* entry) {
  return ReadField8(stream, &entry->slot) && stream->Read(entry->pad1, 1, sizeof entry->pad1) &&
         ReadFieldFloat(stream, &entry->progress) && ReadField8(stream, &entry->lifetime) &&
         stream->Read(entry->pad9, 1, sizeof entry->pad9) && ReadFieldInt(stream, &entry->state);
}

}  // namespace

TResult CScreenLayeredLevelShoot::SaveCurrentState(CUtilsStream* stream) {
  const ShootStage* stage = CurrentShootStage();
  const CGameData* game = GetGameData(m_pWorld);
  if (stage == nullptr || game == nullptr || Failed(CScreenLayeredLevelBase::SaveCurrentState(stream))) {
    return RESULT_FAILED;
  }
  const uint32_t places = m_pEntries != nullptr ? PlaceCount() : 0;
  bool written = true;
  for (uint32_t i = 0; written && i < places; ++i) written = WriteEntry(stream, m_pEntries[i]);
  // A round without its places (no memory for them) saves them free.
  const ShootEntry free{kFreePlace, {}, 0.0f, 0, {}, kTargetAppearing};
  // Fills up to the full count, since the reader expects it: with 12 places and no array, 12 free
  // records or 192 bytes are written.
  for (uint32_t i = places; written && i < PlaceCount(); ++i) written = WriteEntry(stream, free);
  // The chain stops at the first failed write. LoadCurrentState reads these fields in the same
  // order, so a change here needs the same change there.
  written = written && WriteFieldInt(stream, m_Score) && WriteField8(stream, m_Won) &&
            WriteFieldInt(stream, stage->loseText) && WriteField8(stream, stage->spare2) &&
            WriteFieldInt(stream, stage->spare3) && WriteField8(stream, stage->loseTextOff) &&
            stream->Write(m_Buttons, 1, kShootButtonCount) && WriteFieldFloat(stream, game->SolveChargeRunning) &&
            WriteFieldFloat(stream, game->SkipChargeRunning);
  return written ? RESULT_OK : RESULT_FAILED;
}

TResult CScreenLayeredLevelShoot::LoadCurrentState(CUtilsStream* stream, int32_t version) {
  ShootStage* stage = CurrentShootStage();
  CGameData* game = GetGameData(m_pWorld);
  if (stage == nullptr || game == nullptr || Failed(CScreenLayeredLevelBase::LoadCurrentState(stream, version))) {
    return RESULT_FAILED;
  }
  const uint32_t places = PlaceCount();
  // The count is checked against the stream and the limit before memory is taken for it.
  if (!CheckRecordCount(stream, places, kEntryBytes, kMaxShootPlaces)) return RESULT_FAILED;
  ShootEntry* entries = nullptr;
  if (places != 0) {
    entries = static_cast<ShootEntry*>(MemoryCalloc(places, sizeof(ShootEntry), __FILE__, __LINE__));
    if (entries == nullptr) return RESULT_FAILED;
  }
  bool read = true;
  for (uint32_t i = 0; read && i < places; ++i) {
    // A reference, so the checks below see the values that ReadEntry has just stored.
    const ShootEntry& entry = entries[i];
    // A freed place keeps the state and progress its target ended with; only a target's count.
    read = ReadEntry(stream, &entries[i]) &&
           (entry.slot == kFreePlace ||
            (entry.slot < m_SlotCount && m_pSlots[entry.slot].enabled != 0 && entry.state >= kTargetAppearing &&
             entry.state <= kTargetHit && std::isfinite(entry.progress) && entry.progress >= 0.0f &&
             entry.progress <= 1.0f));
  }
  // These stay unset when an earlier read fails, so they may be used only after the check of read
  // below.
  int32_t score, loseText, spare3;
  uint8_t won, spare2, loseTextOff;
  uint8_t buttons[kShootButtonCount];
  float solveCharge, skipCharge;
  read = read && ReadFieldInt(stream, &score) && ReadField8(stream, &won) && ReadFieldInt(stream, &loseText) &&
         ReadField8(stream, &spare2) && ReadFieldInt(stream, &spare3) && ReadField8(stream, &loseTextOff) &&
         stream->Read(buttons, 1, kShootButtonCount) && ReadFieldFloat(stream, &solveCharge) &&
         ReadFieldFloat(stream, &skipCharge) && IsRunningCharge(solveCharge) && IsRunningCharge(skipCharge);
  if (!read) {
    MemoryFree(entries, __FILE__, __LINE__);
    return RESULT_FAILED;
  }
  // From here on nothing can fail. The old places are freed only now, and the new array passes to
  // the level, which frees it through FreeEntries.
  FreeEntries();
  m_pEntries = entries;
  m_Score = score;
  m_Won = won;
  // The lose text and the spare fields live in the stage record, not in the level, so loading a
  // round changes the stage itself.
  stage->loseText = loseText;
  stage->spare2 = spare2;
  stage->spare3 = spare3;
  stage->loseTextOff = loseTextOff;
  for (size_t i = 0; i < kShootButtonCount; ++i) m_Buttons[i] = buttons[i];
  game->SolveChargeRunning = solveCharge;
  game->SkipChargeRunning = skipCharge;
  return RESULT_OK;
}
