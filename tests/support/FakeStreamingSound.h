#pragma once
// A sound without a device: it keeps what it is made, loaded and fed with, and its played time
// advances only when a test says so. Loads and releases are logged ("Sound.LoadFromFile(data/a.wav)",
// "Sound.Release"); a load of the script's soundMissingFile fails as a missing file does.
#include <cstdint>
#include <vector>

#include "Tarnel3D/AudioObject.h"

namespace test {

class FakeStreamingSound : public CAudioObject {
 public:
  explicit FakeStreamingSound(CWorldData* world) : CAudioObject(world) {}

  TResult Play() override;
  void Stop() override;
  void Pause() override { playing = false; }
  bool IsPlaying() override { return playing; }
  float GetFrequencyRatio() override { return frequencyRatio; }
  void SetFrequencyRatio(float ratio) override { frequencyRatio = ratio; }
  float GetPan() override { return pan; }
  void SetPan(float value) override { pan = value; }
  float GetVolume() override { return volume; }
  void SetVolume(float value) override { volume = value; }
  bool IsLooping() override { return looping; }
  void SetLooping(bool loop) override { looping = loop; }
  void SetPlayPosition(uint32_t) override {}
  int32_t GetPlayPositionMs() override { return 0; }
  void SetPosition3D(float, float, float) override {}
  void SetVelocity3D(float, float, float) override {}
  // What Advance added since the previous call.
  int32_t GetElapsedMs() override;
  TResult MakeFromRaw(uint16_t channels, uint32_t sampleRate, uint32_t frameCount, const int16_t* samples,
                      const char16_t* name) override;
  TResult UpdateAudioFromRaw(uint16_t channels, uint32_t sampleRate, uint32_t frameCount,
                             const int16_t* samples) override;
  // Keeps the name as the module does, also for a missing file; loaded is set while a file is held.
  TResult LoadFromFile(const char16_t* path, uint8_t relative) override;
  // Empties the sound: not loaded, not playing.
  TResult Release() override;

  // The device played this much more.
  void Advance(int32_t milliseconds) { pendingMs += milliseconds; }

  bool playing = false;
  bool loaded = false;
  bool looping = false;
  float frequencyRatio = 1.0f;
  float pan = 0.0f;
  float volume = 1.0f;
  int plays = 0;
  int32_t pendingMs = 0;
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint32_t bufferFrames = 0;
  // Every frame streamed in, channels interleaved, and the size of each hand-over in frames.
  std::vector<int16_t> streamed;
  std::vector<uint32_t> updates;
};

}  // namespace test
