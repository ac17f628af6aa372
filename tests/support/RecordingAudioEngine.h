#pragma once
// An audio module without a device, reaching the world through its module entry; its sounds are
// fake streaming sounds.
#include <cstdint>
#include <vector>

#include "Tarnel3D/AudioEngine.h"
#include "TarnelUtils/ModuleRegistry.h"

namespace test {

constexpr int32_t kRecordingAudioId = 2;

class RecordingAudioEngine : public CAudioEngine {
 public:
  explicit RecordingAudioEngine(CWorldData* world) : CAudioEngine(world) {}
  ~RecordingAudioEngine() override;

  static CRootObject* Create(CWorldData* world);

  // Answers the script's audioLoad.
  TResult Load(platform::HWND window) override;
  // Deletes the sounds still listed.
  TResult Release() override;
  // Makes a FakeStreamingSound.
  CAudioObject* CreateAudioObject(uint32_t kindFlags, uint32_t value) override;
  TResult DeleteAudioObject(CAudioObject* sound) override;

  std::vector<CAudioObject*> sounds;
};

// Appends the recording audio module's entry (id kRecordingAudioId) to the audio row.
ModuleEntry* RegisterRecordingAudio(ModuleRegistry* registry);

}  // namespace test
