#pragma once
// The arithmetic the modifier kinds share.
#include <cmath>
#include <cstdint>

// from + fraction x (to - from).
inline float Interpolate(float from, float to, float fraction) { return from + fraction * (to - from); }

// Truncation towards zero; values beyond the 32-bit range saturate and NaN gives 0, where a plain
// conversion would be undefined.
inline int32_t TruncateToInt32(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(value);
}
