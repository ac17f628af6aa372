// A shooting gallery's description over arbitrary bytes, the stage entered, then its saved round
// read from the bytes that follow, then the targets' points counted and new targets spawned. A
// read gallery's slots name its elements, the current stage has no more places than the round
// can hold, kinds whose bursts and help slots exist and a kind for every enabled slot; a loaded
// or spawned round has each place free or a target of an enabled slot, in a known state, with a
// progress in 0..1, and running charges of finite, non-negative frames.

#include "FuzzLevelBlock.h"
#include "Pelago/ScreenLayeredLevelShoot.h"

namespace {

bool HoldsStage(const CScreenLayeredLevelShoot& level, const ShootStage& stage) {
  if (level.PlaceCount() > kMaxShootPlaces) return false;
  for (uint8_t k = 0; k < stage.kindCount; ++k) {
    const ShootKind& kind = stage.kinds[k];
    if (kind.burstKind > kMaxBurstKind || (kind.helpText != -1 && kind.helpSlot >= level.m_SlotCount)) return false;
  }
  for (uint32_t s = 0; s < level.m_SlotCount; ++s) {
    const ShootSlot& slot = level.m_pSlots[s];
    if (slot.element < 0 || static_cast<uint32_t>(slot.element) >= level.m_ElementCount) return false;
    if (slot.enabled != 0 && stage.slotKinds[s] >= stage.kindCount) return false;
  }
  return true;
}

bool HoldsEntry(const CScreenLayeredLevelShoot& level, const ShootEntry& entry) {
  if (entry.slot == kFreePlace) return true;
  return entry.slot < level.m_SlotCount && level.m_pSlots[entry.slot].enabled != 0 &&
         entry.state >= kTargetAppearing && entry.state <= kTargetHit && entry.progress >= 0.0f &&
         entry.progress <= 1.0f;
}

bool Holds(const CScreenLayeredLevelShoot& level) {
  const ShootStage* stage = level.CurrentShootStage();
  if (stage == nullptr || level.m_SlotCount > kMaxShootSlots || !HoldsStage(level, *stage)) return false;
  for (uint32_t place = 0; level.m_pEntries != nullptr && place < level.PlaceCount(); ++place) {
    if (!HoldsEntry(level, level.m_pEntries[place])) return false;
  }
  return fuzz::ChargesRun(level.m_pWorld);
}

void Play(CScreenLayeredLevelShoot& level) {
  // Entering the stage needs the game's world; without a round from the block one starts here.
  if (level.m_pEntries == nullptr) level.ResetRound(true);
  for (uint32_t place = 0; level.m_pEntries != nullptr && place < level.PlaceCount(); ++place) {
    if (level.m_pEntries[place].slot != kFreePlace) level.ScoreHit(level.m_pEntries[place], place);
  }
  for (int round = 0; round < 20; ++round) level.SpawnTargets();
  level.TestScore();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::ReadLevelAndBlock<CScreenLayeredLevelShoot>(data, size, Holds, Play);
}
