#pragma once
// A secondary buffer: the samples, how they play, and (with DSBCAPS_CTRL3D) the 3D parameters.
//
// Sharing with the mixer thread: every field the mixer reads is guarded by m_guard, which this
// class takes only inside its own calls and only for a few statements, and which the mixer takes
// while it mixes this buffer's next chunk. The samples themselves are written by the caller
// between Lock and Unlock without the guard; instead the open lock's range is guarded, and the
// mixer reads no sample of a chunk that would touch that range (the buffer stays silent for that
// chunk and moves on). So the mixer never waits through a lock, never reads bytes that are being
// written, and Unlock's release of the guard publishes what was written.
#include <cstdint>
#include <mutex>

#include "platform/dsound/DirectSound.h"
#include "platform/dsound/Gains.h"
#include "platform/dsound/Resampler.h"
#include "platform/dsound/WaveFormat.h"

namespace platform::dsound {

class Mixer;

class SecondaryBuffer final : public IDirectSoundBuffer, public IDirectSound3DBuffer {
 public:
  // Checks the description (see IDirectSound8::CreateSoundBuffer), makes a silent buffer and
  // lists it with the mixer.
  static HRESULT Create(Mixer* mixer, const DSBUFFERDESC& description, SecondaryBuffer** buffer);
  // Frees the buffer; the mixer must have unlisted it.
  ~SecondaryBuffer();

  uint32_t AddRef() override;
  uint32_t Release() override;
  HRESULT QueryInterface(const GUID& iid, void** object) override;

  HRESULT SetFormat(const WAVEFORMATEX* format) override;
  HRESULT GetFormat(WAVEFORMATEX* format, uint32_t sizeAllocated, uint32_t* sizeWritten) override;
  HRESULT Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
               uint32_t* bytes2, uint32_t flags) override;
  HRESULT Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2) override;
  HRESULT Play(uint32_t reserved, uint32_t priority, uint32_t flags) override;
  HRESULT Stop() override;
  HRESULT GetStatus(uint32_t* status) override;
  HRESULT Restore() override;
  HRESULT GetCurrentPosition(uint32_t* playCursor, uint32_t* writeCursor) override;
  HRESULT SetCurrentPosition(uint32_t offset) override;
  HRESULT GetFrequency(uint32_t* frequency) override;
  HRESULT SetFrequency(uint32_t frequency) override;
  HRESULT GetPan(int32_t* pan) override;
  HRESULT SetPan(int32_t pan) override;
  HRESULT GetVolume(int32_t* volume) override;
  HRESULT SetVolume(int32_t volume) override;

  HRESULT GetAllParameters(DS3DBUFFER* parameters) override;
  HRESULT SetAllParameters(const DS3DBUFFER* parameters, uint32_t apply) override;

  // See SimulateBufferLoss.
  void Lose(uint32_t failedRestores);

  // The mixer's side: adds the next frameCount frames (a null sum only advances).
  void MixInto(float* sum, uint32_t frameCount, const DS3DLISTENER& listener);

 private:
  friend class Mixer;

  SecondaryBuffer(Mixer* mixer, uint32_t flags, const KeptFormat& format, uint8_t* data,
                  uint32_t bytes);

  bool Has(uint32_t control) const { return (m_flags & control) != 0; }
  // With m_guard held: whether the next frameCount frames would read locked bytes.
  bool ReadsLockedBytes(uint32_t frameCount) const;
  // With m_guard held: the open lock's two parts.
  uint32_t LockedFirstPart() const;

  // Fixed at creation.
  Mixer* const m_mixer;
  const uint32_t m_flags;
  const KeptFormat m_format;
  uint8_t* const m_data;
  const uint32_t m_bytes;
  const SampleBlock m_block;

  // The caller's thread only.
  uint32_t m_references = 1;
  uint32_t m_frequency;
  int32_t m_volume = DSBVOLUME_MAX;
  int32_t m_pan = DSBPAN_CENTER;

  // Guarded.
  std::mutex m_guard;
  PlayHead m_head;
  bool m_playing = false;
  ChannelGains m_gains{1.0f, 1.0f};
  DS3DBUFFER m_parameters;
  bool m_lost = false;
  uint32_t m_failedRestores = 0;
  bool m_locked = false;
  uint32_t m_lockOffset = 0;
  uint32_t m_lockBytes = 0;

  // The mixer's list, guarded by the mixer.
  SecondaryBuffer* m_previousVoice = nullptr;
  SecondaryBuffer* m_nextVoice = nullptr;
};

}  // namespace platform::dsound
