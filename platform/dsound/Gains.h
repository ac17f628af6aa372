#pragma once
// From the interface's units to the mixer's linear channel gains.
#include <cstdint>

#include "platform/dsound/DSoundTypes.h"

namespace platform::dsound {

struct ChannelGains {
  float left;
  float right;
};

// 10^(hundredthsOfDb / 2000); DSBVOLUME_MIN and below give exactly 0.
float AttenuationToGain(int32_t hundredthsOfDb);

// The volume on both channels, and a pan that takes its attenuation off the far channel only.
ChannelGains VolumePanGains(int32_t volume, int32_t pan);

// Where a 3D buffer is heard: -1 fully left, 0 ahead, behind or at the listener (or with 3D
// processing off), +1 fully right. A head-relative position is already in the listener's axes.
float DirectionBalance(const DS3DBUFFER& buffer, const DS3DLISTENER& listener);

// A 3D buffer's gains: the volume on the near channel, falling linearly to 0 on the far one as
// the balance goes to the side.
ChannelGains VolumeBalanceGains(float volumeGain, float balance);

}  // namespace platform::dsound
