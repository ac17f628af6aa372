/*
 * Empties the engine's sound list, releasing and deleting each object before its entry is removed.
 */
#include "Tarnel3D/AudioEngine.h"

#include "Tarnel3D/AudioObject.h"

TResult CAudioEngine::Release() {
  for (uintptr_t value = m_plistSounds.GetHead(); value != 0;) {
    auto* sound = reinterpret_cast<CAudioObject*>(value);
    sound->Release();
    delete sound;
    value = m_plistSounds.RemoveCurrent(1);
  }
  return RESULT_OK;
}
