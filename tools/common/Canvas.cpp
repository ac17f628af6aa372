/*
 * Composites colours onto straight-alpha RGBA8 pixels. Blend works in floats from 0 to 1 and goes
 * back to bytes through Byte, so each blend rounds once.
 */
#include "common/Canvas.h"

#include <algorithm>
#include <cmath>

namespace toolcommon {
namespace {

// Clamps before rounding, so 0.5 gives 128 and 1.2 gives 255 instead of wrapping.
uint8_t Byte(float value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

Colour Colour::FromArgb(uint32_t argb) {
  return {((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
          (argb >> 24) / 255.0f};
}

Colour Colour::Mix(const Colour& other, float t) const {
  return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a + (other.a - a) * t};
}

Canvas::Canvas(int width, int height)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height * 4, 0) {}

void Canvas::Blend(int x, int y, const Colour& colour, float coverage) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  const float alpha = std::clamp(colour.a * coverage, 0.0f, 1.0f);
  // Past this point out is above zero, which the division below relies on.
  if (alpha <= 0.0f) return;
  uint8_t* pixel = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
  const float below = pixel[3] / 255.0f;
  const float out = alpha + below * (1.0f - alpha);
  const float source[3] = {colour.r, colour.g, colour.b};
  for (int c = 0; c < 3; ++c) {
    // Dividing by out undoes the alpha weighting. Over an empty pixel, below is 0 and the source
    // colour is stored undimmed.
    const float mixed = (source[c] * alpha + pixel[c] / 255.0f * below * (1.0f - alpha)) / out;
    pixel[c] = Byte(mixed);
  }
  pixel[3] = Byte(out);
}

}  // namespace toolcommon
