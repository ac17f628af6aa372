#pragma once
// The audio device block that the audio engine publishes through the world record's audio device
// pointer; every sound reaches the device, the listener and the apply mode through it.
#include <cstdint>

#include "platform/dsound/DirectSound.h"

struct AudioDevice {
  platform::dsound::IDirectSound8* device;  // null until Load
  uint32_t applyMode;  // of the listener's parameters: DS3D_IMMEDIATE, never changed
  platform::dsound::IDirectSound3DListener* listener;
  platform::dsound::DS3DLISTENER listenerParameters;  // as last read and written
};
