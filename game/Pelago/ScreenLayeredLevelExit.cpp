// Following a link to the next level, and the end of the game.
#include "ManagedWorld/ManagedWorld.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Sounds/SoundsManager.h"
#include "Tarnel3D/AudioObject.h"
#include "Tarnel3D/WorldModules.h"

TResult CScreenLayeredLevelBase::FollowLink(uint32_t element) {
  CPelagoWorld* world = PelagoWorld();
  if (world == nullptr) return RESULT_FAILED;
  for (uint32_t i = 0; i < m_LinkCount; ++i) {
    if (static_cast<uint16_t>(m_pLinks[i].element) != static_cast<uint16_t>(element)) continue;
    const LevelStage* stage = CurrentStageRecord();
    if (stage != nullptr && stage->linkSounds != nullptr) PlaySound(stage->linkSounds[i]);
    // A link past the last level ends the story.
    if (Failed(world->RequestLevel(static_cast<int32_t>(m_pLinks[i].level)))) ExitLevel();
    return RESULT_OK;
  }
  return RESULT_FAILED;
}

void CScreenLayeredLevelBase::ExitLevel() {
  const LevelStage* stage = CurrentStageRecord();
  CManagedWorld* managed = ManagedWorld();
  CSoundsManager* sounds = managed != nullptr ? managed->m_pSoundsManager : nullptr;
  if (stage != nullptr && AudioOf(m_pWorld) != nullptr && sounds != nullptr && sounds->m_count != 0) {
    for (const AmbientSoundRecord& ambient : stage->ambient) {
      if (ambient.sound == kNoSound) continue;
      // The item GetSound answers for an index beyond the list is the first.
      SoundEntry& entry = sounds->m_pEntries[ambient.sound < sounds->m_count ? ambient.sound : 0];
      if (entry.state != kSoundNotLoaded) entry.state = kSoundInUse;
      if (CAudioObject* sound = sounds->GetSound(ambient.sound)) sound->Stop();
    }
  }
  if (CPelagoWorld* world = PelagoWorld()) world->EndGame(false);
}
