// The gallery's part of its description file: the slot table, the score anchor and each stage's
// addition in the file's order. Every count and index is checked against what it refers to, so
// that the rules never read past a table.
#include "Pelago/ScreenLayeredLevelShoot.h"
#include "Pelago/StreamFields.h"
#include "Tarnel3D/3DModelValidator.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream.h"

namespace {

// Bytes in the file, not in memory: 4 for the element, 1 for the flag and 3 spare.
constexpr uint64_t kSlotBytes = 8;
// The sum of the fields ReadKinds takes: five 4-byte integers and floats up to the help text, 3
// bytes of burst kind and hit sound, then 1 + 4 + 1 + 1, which makes 30 with no padding.
// sizeof(ShootKind) is larger because of alignment, so it can't stand in for this.
constexpr uint64_t kKindBytes = 30;
constexpr uint8_t kMaxKinds = 255;
// Every log line of the game is issued with the log flag off.
constexpr uint8_t kNoLog = 0;

}  // namespace

TResult CScreenLayeredLevelShoot::RefuseField(const char16_t* field) const {
  LogPrint(m_pWorld->logPath, kNoLog, u"# CScreenLayeredLevelShoot::ReadReleaseData failed! level %d: bad %s\n",
           static_cast<int32_t>(m_Index), field);
  return RESULT_FAILED;
}

// The entries go as well, since their slot numbers refer to the table about to be replaced.
TResult CScreenLayeredLevelShoot::ReadReleaseData(CUtilsStream* stream) {
  // The additions of an earlier description go while their stage records stand.
  FreeEntries();
  FreeLevelAdditions();
  return CScreenLayeredLevelBase::ReadReleaseData(stream);
}

TResult CScreenLayeredLevelShoot::ReadLevelAddition(CUtilsStream* stream) {
  uint32_t count;
  if (!ReadField32(stream, &count)) return RESULT_FAILED;
  // Tested ahead of the general record check so that an excessive count gets its own log line.
  if (count > kMaxShootSlots) return RefuseField(u"slot count");
  if (!CheckRecordCount(stream, count, kSlotBytes, kMaxShootSlots)) return RESULT_FAILED;
  if (count != 0) {
    m_pSlots = static_cast<ShootSlot*>(MemoryCalloc(count, sizeof(ShootSlot), __FILE__, __LINE__));
    if (m_pSlots == nullptr) return RESULT_FAILED;
  }
  // Set only after the allocation succeeded, so the count never promises slots that don't exist.
  // If a later read fails, the table stays with the level for FreeLevelAdditions to free.
  m_SlotCount = count;
  for (uint32_t i = 0; i < count; ++i) {
    ShootSlot& slot = m_pSlots[i];
    if (!ReadFieldInt(stream, &slot.element) || !ReadField8(stream, &slot.enabled) ||
        !stream->Read(slot.spare, 1, sizeof slot.spare)) {
      return RESULT_FAILED;
    }
    // Later code casts the element to unsigned and uses it as a group number, so negative values
    // are refused here. The element count must already be known when this runs.
    if (slot.element < 0 || static_cast<uint32_t>(slot.element) >= m_ElementCount) return RefuseField(u"slot element");
  }
  float x, y;
  if (!ReadFieldFloat(stream, &x) || !ReadFieldFloat(stream, &y)) return RESULT_FAILED;
  // The file stores two coordinates only; z is fixed at 0.
  m_ScoreAnchor = C3DVector3(x, y, 0.0f);
  return RESULT_OK;
}

TResult CScreenLayeredLevelShoot::ReadStageTail(CUtilsStream* stream, uint32_t index) {
  ShootStage* stage = ShootStageAt(index);
  if (stage == nullptr) return RESULT_FAILED;
  // The reads follow the file's order, which differs from the order of the struct's members.
  // Moving one would shift every field after it, and the chain stops at the first read that fails.
  const bool head =
      ReadField8(stream, &stage->grid) && ReadField8(stream, &stage->columns) && ReadField8(stream, &stage->rows) &&
      ReadFieldFloat(stream, &stage->gridTop) && ReadStageName(stream, stage->picture) &&
      ReadField8(stream, &stage->minSpawnDelay) && ReadField8(stream, &stage->maxSpawnDelay) &&
      ReadField8(stream, &stage->spawnBound) && ReadField8(stream, &stage->minLifetime) &&
      ReadField8(stream, &stage->maxLifetime) && ReadFieldInt(stream, &stage->spare4) &&
      ReadFieldInt(stream, &stage->nextStage) && ReadFieldInt(stream, &stage->nextLevel) &&
      ReadFieldInt(stream, &stage->spare1) && ReadFieldInt(stream, &stage->target) &&
      ReadFieldInt(stream, &stage->solvePoints) && ReadFieldInt(stream, &stage->losingScore) &&
      ReadFieldFloat(stream, &stage->solvePopupSeconds) && ReadField16(stream, &stage->buttonSound) &&
      ReadField16(stream, &stage->missSound) && ReadField16(stream, &stage->winSound);
  if (!head) return RESULT_FAILED;
  // The same rule as PlaceCount, applied to the stage being read instead of the current one. Two
  // bytes can ask for up to 255 x 255 = 65025 places, hence the limit. A stage without a grid
  // depends on the slot table having been read first.
  const uint64_t places = stage->grid != 0 ? uint64_t{stage->columns} * stage->rows : m_SlotCount;
  if (places > kMaxShootPlaces) return RefuseField(u"place count");
  // The kinds come before the slot kinds, whose check below needs the kind count.
  if (Failed(ReadKinds(stream, stage))) return RESULT_FAILED;

  if (m_SlotCount != 0) {
    stage->slotKinds = static_cast<uint8_t*>(MemoryAlloc(m_SlotCount, __FILE__, __LINE__));
    if (stage->slotKinds == nullptr || !stream->Read(stage->slotKinds, 1, m_SlotCount)) return RESULT_FAILED;
  }
  for (uint32_t i = 0; i < m_SlotCount; ++i) {
    // With 3 kinds an enabled slot may name 0, 1 or 2, and 3 is refused. A stage with no kinds
    // passes only if every slot is disabled.
    if (m_pSlots[i].enabled != 0 && stage->slotKinds[i] >= stage->kindCount) return RefuseField(u"slot kind");
  }
  const bool tail = ReadFieldInt(stream, &stage->loseText) && ReadField8(stream, &stage->spare2) &&
                    ReadFieldInt(stream, &stage->spare3) && ReadField8(stream, &stage->loseTextOff) &&
                    ReadField16(stream, &stage->hintsOnWin);
  return tail ? RESULT_OK : RESULT_FAILED;
}

TResult CScreenLayeredLevelShoot::ReadKinds(CUtilsStream* stream, ShootStage* stage) {
  uint8_t count;
  if (!ReadField8(stream, &count) || !CheckRecordCount(stream, count, kKindBytes, kMaxKinds)) return RESULT_FAILED;
  if (count == 0) return RESULT_OK;
  stage->kinds = static_cast<ShootKind*>(MemoryCalloc(count, sizeof(ShootKind), __FILE__, __LINE__));
  if (stage->kinds == nullptr) return RESULT_FAILED;
  // Set before the fields are read; the table is zeroed, so a read that fails midway leaves no
  // undefined kind behind.
  stage->kindCount = count;
  // The byte counter can't wrap: with the largest count, 255, the last kind is 254 and the loop
  // ends at 255.
  for (uint8_t i = 0; i < count; ++i) {
    ShootKind& kind = stage->kinds[i];
    const bool read = ReadFieldInt(stream, &kind.escapePoints) && ReadFieldInt(stream, &kind.hitPoints) &&
                      ReadField8(stream, &kind.burstKind) && ReadField16(stream, &kind.hitSound) &&
                      ReadFieldFloat(stream, &kind.appearSeconds) && ReadFieldFloat(stream, &kind.vanishSeconds) &&
                      ReadFieldInt(stream, &kind.helpText) && ReadField8(stream, &kind.spare1) &&
                      ReadFieldInt(stream, &kind.spare2) && ReadField8(stream, &kind.spare3) &&
                      ReadField8(stream, &kind.helpSlot);
    if (!read) return RESULT_FAILED;
    if (kind.burstKind > kMaxBurstKind) return RefuseField(u"burst kind");
    // A kind without a help page may hold any slot number here, since no page will look it up.
    if (kind.helpText != -1 && kind.helpSlot >= m_SlotCount) return RefuseField(u"help slot");
  }
  return RESULT_OK;
}
