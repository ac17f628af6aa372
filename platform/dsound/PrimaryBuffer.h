#pragma once
// The device's one primary buffer: the output format as set by the program and the 3D listener.
// Nothing is played through it directly, so the playback calls answer DSERR_INVALIDCALL.
#include <cstdint>

#include "platform/dsound/DirectSound.h"
#include "platform/dsound/WaveFormat.h"

namespace platform::dsound {

class Mixer;

class PrimaryBuffer final : public IDirectSoundBuffer, public IDirectSound3DListener {
 public:
  explicit PrimaryBuffer(Mixer* mixer);

  // Gives out one more reference, as CreateSoundBuffer does; with3D makes the listener available.
  void HandOut(bool with3D);
  // Setting the format needs the priority level.
  void SetPriority(bool priority) { m_priority = priority; }

  // The buffer lives as long as its device, whatever the count says.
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

  HRESULT GetAllParameters(DS3DLISTENER* parameters) override;
  HRESULT SetAllParameters(const DS3DLISTENER* parameters, uint32_t apply) override;

 private:
  Mixer* const m_mixer;
  uint32_t m_references = 0;
  bool m_has3D = false;
  bool m_priority = false;
  KeptFormat m_format;
};

}  // namespace platform::dsound
