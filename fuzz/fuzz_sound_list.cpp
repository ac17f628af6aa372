// Reads the input as the sound list, with the audio module's sounds made for its entries, then
// walks every name and drives the manager's list operations (no WAVE file is opened).
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "FuzzRawSource.h"
#include "Sounds/SoundsManager.h"
#include "Tarnel3D/3DWorld.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelAudio/AudioEngineDX81.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const uint8_t empty = 0;
  if (size == 0) data = &empty;
  CWorld world;
  CWorldData* record = world.GetWorldData();
  if (record == nullptr) return 0;
  // Not loaded: no device, but the sounds it makes are real ones.
  auto* audio = new CAudioEngineDX81(record);
  if (audio == nullptr) return 0;
  world.m_pAudioEngine = audio;
  fuzz::InputSource source(data, size);
  CSoundsManager manager(record, &source);
  if (manager.OnRawSounds(u"strings/") == RESULT_OK) {
    // Every name must end inside the text block.
    size_t units = 0;
    for (uint16_t i = 0; i < manager.m_count; ++i) {
      for (const char16_t* name = manager.m_pNames + manager.m_pNameOffsets[i]; *name != 0; ++name) ++units;
    }
    (void)units;
    for (uint16_t index : {uint16_t{0}, manager.m_count, kNoSound}) {
      if (CAudioObject* sound = manager.GetSound(index)) sound->Stop();
    }
    manager.SetVolume(0.5f);
    manager.ReleaseIdleSounds();
  }
  // A second read replaces the first list.
  manager.OnRawSounds(u"strings/");
  manager.Release();
  audio->Release();
  world.m_pAudioEngine = nullptr;
  delete audio;
  return 0;
}
