#pragma once
// An audio module without a device, reaching the world through its module entry.
#include <cstdint>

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
  TResult Release() override;
  // Logged; the recording module makes no sounds (null) and deletes none (0, or RESULT_FAILED
  // for null).
  CAudioObject* CreateAudioObject(uint32_t kindFlags, uint32_t value) override;
  TResult DeleteAudioObject(CAudioObject* sound) override;
};

// Appends the recording audio module's entry (id kRecordingAudioId) to the audio row.
ModuleEntry* RegisterRecordingAudio(ModuleRegistry* registry);

}  // namespace test
