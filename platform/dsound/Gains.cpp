/*
 * Turns volume, pan and 3D position into a left and a right factor for the samples. Plain buffers
 * go through VolumePanGains; for 3D ones DirectionBalance gives a side from -1 to 1, which
 * VolumeBalanceGains applies to a gain that is already linear. The functions keep no state.
 */
#include "platform/dsound/Gains.h"

#include <cmath>

namespace platform::dsound {

float AttenuationToGain(int32_t hundredthsOfDb) {
  // The formula alone would give 0.00001 at -10000, not silence; at -2000 it gives 0.1.
  if (hundredthsOfDb <= DSBVOLUME_MIN) return 0.0f;
  return static_cast<float>(std::pow(10.0, hundredthsOfDb / 2000.0));
}

ChannelGains VolumePanGains(int32_t volume, int32_t pan) {
  const float gain = AttenuationToGain(volume);
  ChannelGains gains{gain, gain};
  // With volume 0 and pan 2000 the left gain is 0.1 and the right stays 1.
  if (pan > 0) gains.left *= AttenuationToGain(-pan);
  if (pan < 0) gains.right *= AttenuationToGain(pan);
  return gains;
}

float DirectionBalance(const DS3DBUFFER& buffer, const DS3DLISTENER& listener) {
  if (buffer.dwMode == DS3DMODE_DISABLE) return 0.0f;
  // Doubles keep the squares of any finite float in range.
  double x = buffer.vPosition.x;
  double y = buffer.vPosition.y;
  double z = buffer.vPosition.z;
  double rightward = x;
  if (buffer.dwMode == DS3DMODE_NORMAL) {
    x -= listener.vPosition.x;
    y -= listener.vPosition.y;
    z -= listener.vPosition.z;
    // The listener's right hand, top x front in left-handed axes.
    const D3DVECTOR& top = listener.vOrientTop;
    const D3DVECTOR& front = listener.vOrientFront;
    const double rx = static_cast<double>(top.y) * front.z - static_cast<double>(top.z) * front.y;
    const double ry = static_cast<double>(top.z) * front.x - static_cast<double>(top.x) * front.z;
    const double rz = static_cast<double>(top.x) * front.y - static_cast<double>(top.y) * front.x;
    const double rightLength = std::sqrt(rx * rx + ry * ry + rz * rz);
    // Parallel or zero orientation vectors have no right-hand side, so the sound stays centred.
    // The negated test also catches NaN.
    if (!(rightLength > 0.0) || !std::isfinite(rightLength)) return 0.0f;
    rightward = (x * rx + y * ry + z * rz) / rightLength;
  }
  const double distance = std::sqrt(x * x + y * y + z * z);
  if (!(distance > 0.0) || !std::isfinite(distance)) return 0.0f;
  double balance = rightward / distance;
  // Rounding can push the ratio just past 1, which would make the far channel's gain negative.
  if (balance > 1.0) balance = 1.0;
  if (balance < -1.0) balance = -1.0;
  return static_cast<float>(balance);
}

ChannelGains VolumeBalanceGains(float volumeGain, float balance) {
  ChannelGains gains{volumeGain, volumeGain};
  // A source at (3, 0, 4) before a default listener has balance 3 / 5 = 0.6, so left falls to 0.4
  // of the volume.
  if (balance > 0.0f) gains.left *= 1.0f - balance;
  if (balance < 0.0f) gains.right *= 1.0f + balance;
  return gains;
}

}  // namespace platform::dsound
