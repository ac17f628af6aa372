#pragma once
// The modules of the world that owns a world record, as the engine's classes reach them: null
// before the world or the module exists (a world may run without sound).
#include "Tarnel3D/3DWorld.h"
#include "Tarnel3D/3DWorldData.h"

inline C3DEngine* RendererOf(const CWorldData* world) {
  return world != nullptr && world->world != nullptr ? world->world->m_p3DEngine : nullptr;
}

inline CAudioEngine* AudioOf(const CWorldData* world) {
  return world != nullptr && world->world != nullptr ? world->world->m_pAudioEngine : nullptr;
}
