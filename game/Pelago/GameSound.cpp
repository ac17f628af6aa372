/*
 * Plays or readies sounds by list index through the managed world's sound manager, doing nothing
 * when the world or its audio is absent.
 */
#include "Pelago/GameSound.h"

#include "ManagedWorld/ManagedWorld.h"
#include "Sounds/SoundsManager.h"
#include "Tarnel3D/AudioObject.h"
#include "Tarnel3D/WorldModules.h"

namespace {

CSoundsManager* Sounds(CWorldData* world) {
  const CManagedWorld* managed = world != nullptr ? dynamic_cast<const CManagedWorld*>(world->world) : nullptr;
  if (managed == nullptr || AudioOf(world) == nullptr) return nullptr;
  return managed->m_pSoundsManager;
}

// The list's item of the index: its first for one past the list.
uint16_t Item(const CSoundsManager& sounds, uint16_t index) { return index < sounds.m_count ? index : 0; }

}  // namespace

void PlayGameSound(CWorldData* world, uint16_t index) {
  CSoundsManager* sounds = Sounds(world);
  // kNoSound is tested before Item, which could otherwise turn it into a real sound. In a list of
  // 20, index 25 plays item 0.
  if (sounds == nullptr || index == kNoSound || sounds->m_volume == 0.0f) return;
  const uint16_t item = Item(*sounds, index);
  if (Failed(sounds->AddSound(item, 0))) return;
  if (CAudioObject* sound = sounds->GetSound(item)) sound->Play();
}

// Unlike PlayGameSound, this adds the sound even at zero volume and ignores a failure.
void PrepareGameSound(CWorldData* world, uint16_t index) {
  CSoundsManager* sounds = Sounds(world);
  if (sounds != nullptr && index != kNoSound) sounds->AddSound(Item(*sounds, index), 0);
}
