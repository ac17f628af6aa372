#pragma once
// The renderer-neutral base of the audio modules and of their sounds. The module publishes its
// device block through the world record.
#include <cstdint>

#include "Tarnel3D/DefaultRoutines.h"
#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"
#include "platform/window/WindowTypes.h"

struct CWorldData;

// A sound of the audio module. Only the operations the video player uses so far are declared;
// the audio module fills in the rest of the sound's interface.
class CAudioObject : public CRootObject {
 public:
  explicit CAudioObject(CWorldData* world) : m_pWorld(world) {}

  virtual TResult Init() { return RESULT_OK; }
  virtual TResult Release() { return RESULT_OK; }
  virtual TResult Play() = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() = 0;
  // Milliseconds played since the previous call.
  virtual int32_t GetElapsedMs() = 0;
  // A streaming sound of frameCount frames of 16-bit samples, channels interleaved.
  virtual TResult MakeFromRaw(uint16_t channels, uint32_t sampleRate, uint32_t frameCount, const int16_t* samples,
                              const char16_t* name) = 0;
  // Appends frameCount frames to the stream.
  virtual TResult UpdateAudioFromRaw(uint16_t channels, uint32_t sampleRate, uint32_t frameCount,
                                     const int16_t* samples) = 0;

  void SetCreation(uint32_t kindFlags, uint32_t value) {
    m_kindFlags = kindFlags;
    m_value = value;
  }

 protected:
  CWorldData* m_pWorld;
  uint32_t m_kindFlags = 0;
  uint32_t m_value = 0;
};

class CAudioEngine : public CRootObject {
 public:
  explicit CAudioEngine(CWorldData* world) : m_pWorld(world) {}

  // Starts the device for the window. A failure lets the world run without sound.
  virtual TResult Load(platform::HWND window) { return ReturnZeroArg(window); }
  virtual TResult Release() { return RESULT_OK; }
  // Null when out of memory.
  virtual CAudioObject* CreateAudioObject(uint32_t kindFlags, uint32_t value) = 0;
  // Releases and deletes a listed sound; RESULT_FAILED for null, 0 without effect for a sound
  // that is not listed.
  virtual TResult DeleteAudioObject(CAudioObject* sound) = 0;

 protected:
  CWorldData* m_pWorld;
};
