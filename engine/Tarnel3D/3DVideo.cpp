/*
 * Provides the common part of a video: loading is refused here, while the name, the size and the
 * release of sound and texture are handled for all kinds.
 */
#include "Tarnel3D/3DVideo.h"

#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DWorld.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/AudioEngine.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsString.h"

C3DVideo::~C3DVideo() { MemoryFree(m_pName, __FILE__, __LINE__); }

// Sound and texture go back to the engines that manage them, if those still exist. The pointers
// are cleared either way, so a second call does nothing more.
TResult C3DVideo::Unload() {
  m_width = 0;
  m_height = 0;
  m_bitsPerPixel = 0;
  CWorld* world = m_pWorld->world;
  if (m_pSound != nullptr && world != nullptr && world->m_pAudioEngine != nullptr) {
    world->m_pAudioEngine->DeleteAudioObject(m_pSound);
  }
  m_pSound = nullptr;
  if (m_pTexture != nullptr && world != nullptr && world->m_p3DEngine != nullptr) {
    world->m_p3DEngine->DeleteTexture(m_pTexture, 1);
  }
  m_pTexture = nullptr;
  return RESULT_OK;
}

TResult C3DVideo::LoadFromAddress(const uint8_t* data, uint32_t size, const char16_t* name) {
  (void)data, (void)size, (void)name;
  return RESULT_FAILED;
}

TResult C3DVideo::LoadFromPacker(PackerEntry* archive) {
  (void)archive;
  return RESULT_FAILED;
}

TResult C3DVideo::LoadFromFile(const char16_t* path) {
  (void)path;
  return RESULT_FAILED;
}

// A null name keeps the present one, and so does a failed copy, since the old name is freed last.
TResult C3DVideo::KeepName(const char16_t* name) {
  if (name == nullptr) return RESULT_OK;
  char16_t* copy = StringDuplicate(name);
  if (copy == nullptr) return RESULT_OUT_OF_MEMORY;
  MemoryFree(m_pName, __FILE__, __LINE__);
  m_pName = copy;
  return RESULT_OK;
}
