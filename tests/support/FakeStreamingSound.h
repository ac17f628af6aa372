#pragma once
// A streaming sound without a device: it keeps what it is made and fed with, and its played time
// advances only when a test says so.
#include <cstdint>
#include <vector>

#include "Tarnel3D/AudioEngine.h"

namespace test {

class FakeStreamingSound : public CAudioObject {
 public:
  explicit FakeStreamingSound(CWorldData* world) : CAudioObject(world) {}

  TResult Play() override;
  void Stop() override;
  bool IsPlaying() override { return playing; }
  // What Advance added since the previous call.
  int32_t GetElapsedMs() override;
  TResult MakeFromRaw(uint16_t channels, uint32_t sampleRate, uint32_t frameCount, const int16_t* samples,
                      const char16_t* name) override;
  TResult UpdateAudioFromRaw(uint16_t channels, uint32_t sampleRate, uint32_t frameCount,
                             const int16_t* samples) override;

  // The device played this much more.
  void Advance(int32_t milliseconds) { pendingMs += milliseconds; }

  bool playing = false;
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
