#pragma once
// The font's wrap width from a width in virtual units that may be negative or very large.
#include <cstdint>

inline uint16_t WrapWidth(int32_t width) {
  return static_cast<uint16_t>(width < 0 ? 0 : width > 0xFFFF ? 0xFFFF : width);
}
