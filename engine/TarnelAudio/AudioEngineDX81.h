#pragma once
// The DirectSound audio module: opens the device on the main window with a 44,100 Hz, 16-bit
// stereo primary format, takes the 3D listener and makes CAudioObjectDX81 sounds.
#include <cstdint>

#include "Tarnel3D/AudioEngine.h"
#include "TarnelAudio/AudioDevice.h"
#include "TarnelUtils/ModuleRegistry.h"

class CAudioEngineDX81 : public CAudioEngine {
 public:
  // Clears the device block and publishes it in the world record.
  explicit CAudioEngineDX81(CWorldData* world);
  // Takes the block back out of the world record.
  ~CAudioEngineDX81() override;

  // RESULT_FAILED at the first failing device call, leaving what was made for Release.
  TResult Load(platform::HWND window) override;
  // The sounds first, then the listener and the device.
  TResult Release() override;
  CAudioObject* CreateAudioObject(uint32_t kindFlags, uint32_t value) override;
  TResult DeleteAudioObject(CAudioObject* sound) override;

 private:
  TResult SetPrimaryFormat(uint16_t channels, uint32_t rate, uint16_t bits);
  TResult GetListener();

  AudioDevice m_device;
};

// The audio module entry's create function: a new engine for the world record, not yet loaded,
// or null (the world's last result then RESULT_OUT_OF_MEMORY).
CRootObject* CreateAudioDX81(CWorldData* world);

// Appends the audio row's entry ("DX81", id 2, destroyed by DestroyModule); null when out of
// memory.
ModuleEntry* RegisterAudioDX81(ModuleRegistry* registry);
