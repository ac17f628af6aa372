#pragma once
// The world's audio module as its managers reach it: null when the world runs without sound.
#include "Tarnel3D/3DWorld.h"
#include "Tarnel3D/3DWorldData.h"

class CAudioEngine;

inline CAudioEngine* WorldAudioEngine(const CWorldData* world) {
  return world != nullptr && world->world != nullptr ? world->world->m_pAudioEngine : nullptr;
}
