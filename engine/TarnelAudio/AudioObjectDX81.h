#pragma once
// The DirectSound sound: one secondary buffer holding either a whole WAVE file (a static sound)
// or a ring of 4 seconds of 16-bit PCM that the video player appends to (a stream), whose play
// position is the video's clock. Every operation on a sound without a buffer does nothing and
// answers 0 (getters 0, IsPlaying false).
#include <cstdint>

#include "Tarnel3D/AudioObject.h"
#include "platform/dsound/DirectSound.h"

class CWaveReader;
struct AudioDevice;

class CAudioObjectDX81 : public CAudioObject {
 public:
  explicit CAudioObjectDX81(CWorldData* world) : CAudioObject(world) {}

  // The 3D buffer, then the buffer; the write offset goes back to 0 and the name is freed.
  TResult Release() override;
  // Re-applies the volume, rewinds and plays, looping when value bit 0 is set.
  TResult Play() override;
  void Stop() override;
  void Pause() override;
  float GetFrequencyRatio() override;
  void SetFrequencyRatio(float ratio) override;
  // A 3D sound has no pan: 0, and setting it changes nothing.
  float GetPan() override;
  void SetPan(float pan) override;
  float GetVolume() override;
  void SetVolume(float volume) override;
  bool IsLooping() override;
  // Takes effect at once on a playing sound, which keeps its position.
  void SetLooping(bool loop) override;
  bool IsPlaying() override;
  void SetPlayPosition(uint32_t byteOffset) override;
  // The milliseconds the play position moved on since the previous call, a wrap of the ring (or
  // a restart) counted as GetStreamSeconds later.
  int32_t GetElapsedMs() override;
  // Counted in 16-bit samples of the buffer's channels and rate, whatever its format.
  int32_t GetPlayPositionMs() override;
  // A plain sound takes x as its pan.
  void SetPosition3D(float x, float y, float z) override;
  void SetVelocity3D(float x, float y, float z) override;

  // An empty, looping ring of 4 seconds of the given channels (1 or 2) and rate; frameCount and
  // samples are not used. The ring loops so that the stream plays on as it is appended to.
  TResult MakeFromRaw(uint16_t channels, uint32_t sampleRate, uint32_t frameCount,
                      const int16_t* samples, const char16_t* name) override;
  // Writes frameCount frames at the write offset, wrapping at the end of the ring, under one lock
  // of exactly that range. A block larger than the ring is refused and writes nothing; a block
  // that lands on unplayed samples is written all the same.
  TResult UpdateAudioFromRaw(uint16_t channels, uint32_t sampleRate, uint32_t frameCount,
                             const int16_t* samples) override;
  int32_t GetStreamSeconds() override;
  // Keep the name and make no buffer: the sound stays silent.
  TResult LoadFromMemory(const uint8_t* data, uint32_t size, const char16_t* name) override;
  TResult LoadFromPacker(const PackerEntry* entry) override;
  // A static sound holding the file's samples. A 3D sound needs a mono PCM file.
  TResult LoadFromFile(const char16_t* path, uint8_t relative) override;
  TResult Unsupported(void* argument) override;

  // Brings a lost buffer back; *restored (when given) tells whether it was lost. RESULT_FAILED
  // when the status cannot be read or 100 restores in a row fail.
  TResult RestoreBuffer(platform::dsound::IDirectSoundBuffer* buffer, bool* restored);
  // Fills the first byteCount bytes of the buffer from the reader's first sample on; the rest is
  // silence or, with loop, the samples over again.
  void FillBufferFromWave(platform::dsound::IDirectSoundBuffer* buffer, bool loop,
                          CWaveReader* reader, uint32_t byteCount);

  // Null while the sound is empty.
  platform::dsound::IDirectSoundBuffer* GetBuffer() { return m_pBuffer; }
  // Where the next block of a stream goes.
  uint32_t GetWriteOffset() const { return m_writeOffset; }

 private:
  AudioDevice* Device() const;
  // Creates the buffer; false without a device or when the device refuses.
  bool CreateBuffer(uint32_t flags, uint32_t bytes, platform::dsound::WAVEFORMATEX* format,
                    const platform::dsound::GUID& algorithm);
  // Applies the 3D parameters as they stand.
  void Apply3D();

  platform::dsound::IDirectSoundBuffer* m_pBuffer = nullptr;
  uint32_t m_writeOffset = 0;  // 0 .. the ring's size, both included
  platform::dsound::IDirectSound3DBuffer* m_p3DBuffer = nullptr;
  platform::dsound::DS3DBUFFER m_parameters3D{};
  uint32_t m_applyMode = platform::dsound::DS3D_IMMEDIATE;
  int32_t m_lastPositionMs = 0;  // of the previous GetElapsedMs; Release keeps it
};
