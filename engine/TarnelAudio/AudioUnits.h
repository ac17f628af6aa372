#pragma once
// The sound operations' units against the sound layer's: volume and pan in hundredths of a
// decibel, frequency in Hz, play positions in bytes.
#include <cstdint>

// Volume 0..1 (clamped; NaN counts as 0) as an attenuation of (1 - volume) x -2,000, truncated.
// Volume 0 is silence (DSBVOLUME_MIN), not the formula's -20 dB.
int32_t VolumeToAttenuation(float volume);
// 1 + attenuation / 2,000; -2,000 and below (silence included) read as 0.
float AttenuationToVolume(int32_t attenuation);

// Pan -1..1 (clamped; NaN counts as 0) x 10,000, truncated.
int32_t PanToHundredths(float pan);
float HundredthsToPan(int32_t pan);

// Ratio x 44,100 Hz, truncated; ratios below 0 (and NaN) give 0, the buffer's own rate, and
// ratios too large for 32 bits give the largest value (which the layer refuses).
uint32_t RatioToFrequency(float ratio);
float FrequencyToRatio(uint32_t frequency);

// Milliseconds of 16-bit samples in bytes: bytes x 1,000 / (channels x rate x 2) in 64 bits,
// truncated; 0 for a format without channels or rate.
int32_t BytesToMilliseconds(uint32_t bytes, uint32_t channels, uint32_t rate);

// Seconds of samples a stream's ring holds.
constexpr int32_t kStreamSeconds = 4;

// A stream's ring: 4 seconds of 16-bit samples, 8 x channels x rate bytes. False for anything
// but 1 or 2 channels, a rate of 0, or a ring beyond 32 bits.
bool StreamRingBytes(uint32_t channels, uint32_t rate, uint32_t* bytes);
