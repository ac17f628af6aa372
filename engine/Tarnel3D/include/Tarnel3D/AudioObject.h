#pragma once
// The renderer-neutral sound: what the sounds and music managers and the video player play, stop,
// pan, tune and position, made from a WAVE file or streamed from raw 16-bit PCM. The base keeps
// only the sound's name; the audio module's class does the playing. Sounds are made and deleted
// by the audio engine (CAudioEngine::CreateAudioObject, DeleteAudioObject).
#include <cstdint>

#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsResult.h"

struct CWorldData;

// Kind flags: kind bit 0 goes into the engine's list node; the other bits not named here belong
// to the callers (the sounds manager marks a streamed sound with bit 1).
constexpr uint32_t kAudioKind3D = 0x4;
// Value bits.
constexpr uint32_t kAudioValueLoop = 0x1;

class CAudioObject : public CRootObject {
 public:
  explicit CAudioObject(CWorldData* world) : m_pWorld(world) {}
  // Frees the name; the module's class must have been released first.
  ~CAudioObject() override;
  CAudioObject(const CAudioObject&) = delete;
  CAudioObject& operator=(const CAudioObject&) = delete;

  // Runs once the kind flags and value are stored.
  virtual TResult Init();
  // Empties the sound and frees its name.
  virtual TResult Release();

  virtual TResult Play() = 0;
  // Stops and rewinds.
  virtual void Stop() = 0;
  // Stops where it is.
  virtual void Pause() = 0;
  // Playback rate against 44,100 Hz.
  virtual float GetFrequencyRatio() = 0;
  virtual void SetFrequencyRatio(float ratio) = 0;
  // -1 (left) .. 1 (right).
  virtual float GetPan() = 0;
  virtual void SetPan(float pan) = 0;
  // 0 (silent) .. 1 (full).
  virtual float GetVolume() = 0;
  virtual void SetVolume(float volume) = 0;
  virtual bool IsLooping() = 0;
  virtual void SetLooping(bool loop) = 0;
  virtual bool IsPlaying() = 0;
  virtual void SetPlayPosition(uint32_t byteOffset) = 0;
  // Milliseconds played since the previous call (a stream's clock).
  virtual int32_t GetElapsedMs() = 0;
  virtual int32_t GetPlayPositionMs() = 0;
  virtual void SetPosition3D(float x, float y, float z) = 0;
  virtual void SetVelocity3D(float x, float y, float z) = 0;

  // Makes a stream of interleaved 16-bit samples that UpdateAudioFromRaw appends to.
  virtual TResult MakeFromRaw(uint16_t channels, uint32_t sampleRate, uint32_t frameCount,
                              const int16_t* samples, const char16_t* name);
  virtual TResult UpdateAudioFromRaw(uint16_t channels, uint32_t sampleRate, uint32_t frameCount,
                                     const int16_t* samples);
  // Seconds a stream holds ahead of its play position.
  virtual int32_t GetStreamSeconds();
  virtual TResult LoadFromMemory(const uint8_t* data, uint32_t size, const char16_t* name);
  virtual TResult LoadFromPacker(const PackerEntry* entry);
  // relative asks for the name relative to the data folder (the name keeping gives it whenever
  // the world knows the data folder's length).
  virtual TResult LoadFromFile(const char16_t* path, uint8_t relative);
  virtual TResult Unsupported(void* argument);

  void SetCreation(uint32_t kindFlags, uint32_t value) {
    m_kindFlags = kindFlags;
    m_value = value;
  }
  uint32_t GetKindFlags() const { return m_kindFlags; }
  // The name of the last make or load: a file part or a path relative to the data folder; null
  // when none was given.
  const char16_t* GetName() const { return m_pName; }

 protected:
  bool Is3D() const { return (m_kindFlags & kAudioKind3D) != 0; }
  // Replaces the name with a copy of name (null: no name); RESULT_OUT_OF_MEMORY leaves none.
  TResult KeepName(const char16_t* name);

  CWorldData* m_pWorld;
  uint32_t m_kindFlags = 0;
  uint32_t m_value = 0;  // bit 0: loop when played
  char16_t* m_pName = nullptr;
};
