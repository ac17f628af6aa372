#include "Tarnel3D/3DScaledSize.h"

#include <cmath>
#include <limits>

namespace {

// The product of a 16-bit size and a float is exact in double, so the floor is too.
template <typename T>
T ScaledFloor(uint16_t size, float factor) {
  const double value = std::floor(static_cast<double>(size) * factor);
  constexpr double lowest = static_cast<double>(std::numeric_limits<T>::lowest());
  constexpr double largest = static_cast<double>(std::numeric_limits<T>::max());
  if (std::isnan(value)) return 0;
  if (value <= lowest) return std::numeric_limits<T>::lowest();
  if (value >= largest) return std::numeric_limits<T>::max();
  return static_cast<T>(value);
}

}  // namespace

uint16_t ScaledRealSize(uint16_t size, float factor) { return ScaledFloor<uint16_t>(size, factor); }

int32_t ScaledViewportSize(uint16_t size, float factor) { return ScaledFloor<int32_t>(size, factor); }
