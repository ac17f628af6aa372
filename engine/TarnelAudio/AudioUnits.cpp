/*
 * Converts between the engine's float sound settings and the integers the sound layer takes, and
 * sizes and times 16-bit sample data. The functions keep no state. Float input is bounded before
 * it becomes an integer, since casting an out-of-range float is undefined, and byte arithmetic
 * runs in 64 bits.
 */
#include "TarnelAudio/AudioUnits.h"

#include <cstdint>
#include <limits>

#include "platform/dsound/DSoundTypes.h"

namespace {

constexpr float kVolumeRange = 2000.0f;  // hundredths of a dB between volume 1 and volume 0
constexpr float kPanRange = 10000.0f;
constexpr float kBaseRate = 44100.0f;
constexpr uint32_t kBytesPerSample = 2;

// NaN fails both comparisons and lands on the middle value given.
float Clamp(float value, float low, float high, float fallback) {
  if (value >= low && value <= high) return value;
  if (value < low) return low;
  if (value > high) return high;
  return fallback;
}

}  // namespace

int32_t VolumeToAttenuation(float volume) {
  volume = Clamp(volume, 0.0f, 1.0f, 0.0f);
  if (volume == 0.0f) return platform::dsound::DSBVOLUME_MIN;
  // Volume 0.75 gives 0.25 x -2,000 = -500, that is -5 dB.
  return static_cast<int32_t>((1.0f - volume) * -kVolumeRange);
}

float AttenuationToVolume(int32_t attenuation) {
  // Without this cut-off, anything below -2,000 would come out as a negative volume.
  if (attenuation <= -static_cast<int32_t>(kVolumeRange)) return 0.0f;
  return 1.0f + static_cast<float>(attenuation) / kVolumeRange;
}

int32_t PanToHundredths(float pan) {
  return static_cast<int32_t>(Clamp(pan, -1.0f, 1.0f, 0.0f) * kPanRange);
}

float HundredthsToPan(int32_t pan) { return static_cast<float>(pan) * 0.0001f; }

uint32_t RatioToFrequency(float ratio) {
  const double hz = static_cast<double>(ratio) * kBaseRate;
  // Written as a negated test so that NaN, which fails every comparison, is caught together with
  // negative values.
  if (!(hz >= 0.0)) return 0;
  constexpr double kLargest = std::numeric_limits<uint32_t>::max();
  return hz < kLargest ? static_cast<uint32_t>(hz) : std::numeric_limits<uint32_t>::max();
}

float FrequencyToRatio(uint32_t frequency) {
  return static_cast<float>(frequency) * (1.0f / kBaseRate);
}

int32_t BytesToMilliseconds(uint32_t bytes, uint32_t channels, uint32_t rate) {
  const uint64_t bytesPerSecond = static_cast<uint64_t>(channels) * rate * kBytesPerSample;
  if (bytesPerSecond == 0) return 0;
  // Multiplying before dividing keeps the fraction of a second: 88,200 bytes of stereo at 44,100
  // Hz give 88,200,000 / 176,400 = 500 ms.
  const uint64_t ms = static_cast<uint64_t>(bytes) * 1000 / bytesPerSecond;
  constexpr uint64_t kLargest = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(ms < kLargest ? ms : kLargest);
}

bool StreamRingBytes(uint32_t channels, uint32_t rate, uint32_t* bytes) {
  if (channels < 1 || channels > 2 || rate == 0) return false;
  // Stereo at 44,100 Hz needs 4 x 2 x 2 x 44,100 = 705,600 bytes.
  const uint64_t ring = static_cast<uint64_t>(kStreamSeconds) * kBytesPerSample * channels * rate;
  if (ring > std::numeric_limits<uint32_t>::max()) return false;
  *bytes = static_cast<uint32_t>(ring);
  return true;
}
