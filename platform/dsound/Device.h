#pragma once
// The sound device: its mixer, its primary buffer, and the SDL output unless it mixes manually.
#include <cstdint>

#include "platform/dsound/AudioOutput.h"
#include "platform/dsound/DirectSound.h"
#include "platform/dsound/Mixer.h"
#include "platform/dsound/PrimaryBuffer.h"

namespace platform::dsound {

class Device final : public IDirectSound8 {
 public:
  // DSERR_NODRIVER when the output cannot be opened, DSERR_OUTOFMEMORY.
  static HRESULT Create(bool manualMix, Device** device);

  uint32_t AddRef() override;
  // The last reference stops the output and frees every buffer the device made.
  uint32_t Release() override;
  HRESULT SetCooperativeLevel(const void* window, uint32_t level) override;
  HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer,
                            void* outer) override;

  // See MixManually.
  HRESULT MixManually(uint32_t frameCount, int16_t* out);

 private:
  explicit Device(bool manualMix);
  ~Device();

  const bool m_manualMix;
  uint32_t m_references = 1;
  Mixer m_mixer;
  PrimaryBuffer m_primary;
  AudioOutput m_output;
};

}  // namespace platform::dsound
