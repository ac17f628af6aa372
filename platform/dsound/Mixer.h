#pragma once
// Sums the playing secondary buffers of one device into 16-bit stereo at the output rate. Runs
// on SDL's audio thread or, in manual-mix mode, on the caller's; the buffer list and the
// listener are guarded here, each buffer guards its own state.
#include <cstdint>
#include <mutex>

#include "platform/dsound/DSoundTypes.h"

namespace platform::dsound {

class SecondaryBuffer;

class Mixer {
 public:
  Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  void Add(SecondaryBuffer* buffer);
  void Remove(SecondaryBuffer* buffer);
  // Unlists and answers one buffer, null when none is left.
  SecondaryBuffer* TakeAny();

  DS3DLISTENER Listener();
  void SetListener(const DS3DLISTENER& listener);

  // The next frameCount frames, interleaved left and right, clipped to 16 bits; a null out only
  // moves the buffers on.
  void Mix(uint32_t frameCount, int16_t* out);

 private:
  static constexpr uint32_t kChunkFrames = 1024;

  // With m_guard held.
  void Unlink(SecondaryBuffer* buffer);

  std::mutex m_guard;
  SecondaryBuffer* m_first = nullptr;
  DS3DLISTENER m_listener;
  float m_sum[kChunkFrames * kOutputChannels];
};

}  // namespace platform::dsound
