/*
 * Plays a list sound by going from the world to its managed world, that world's sounds manager and
 * the sound, and does nothing when a link is missing.
 */
#include "Pelago/ListSound.h"

#include "ManagedWorld/ManagedWorld.h"
#include "Sounds/SoundsManager.h"
#include "Tarnel3D/AudioObject.h"
#include "Tarnel3D/WorldModules.h"

void PlayListSound(CWorldData* world, uint16_t index) {
  if (world == nullptr || AudioOf(world) == nullptr || index == kNoSound) return;
  auto* managed = dynamic_cast<CManagedWorld*>(world->world);
  CSoundsManager* sounds = managed != nullptr ? managed->m_pSoundsManager : nullptr;
  if (sounds == nullptr || sounds->m_volume == 0.0f) return;
  if (CAudioObject* sound = sounds->GetSound(index)) sound->Play();
}
