/*
 * Works out how a design size fits a window. ChooseWindowLayout either keeps all factors at 1 and
 * asks for scaling up, or derives reduction factors and a texture shift, which TextureShiftFor
 * gets by comparing the sides' powers of two.
 */
#include "Pelago/WindowLayout.h"

namespace {

constexpr uint32_t kLargestPowerOfTwo = 0x80000000u;
// The text factor moves a third of the way from the mixed factor towards 1.
constexpr float kTextFactorPull = 0.33f;

// Truncated to a whole number of 16 bits; NaN and negative sizes become 0.
uint16_t WholeUnits(float size) {
  if (!(size > 0.0f)) return 0;
  if (size >= 65535.0f) return 0xFFFF;
  return static_cast<uint16_t>(size);
}

uint8_t DoublingsUpTo(float shown, float reference) {
  uint32_t power = PowerOfTwoAtLeast(shown);
  const uint32_t target = PowerOfTwoAtLeast(reference);
  uint8_t doublings = 0;
  // Both powers stop at kLargestPowerOfTwo, so doubling reaches the target without wrapping.
  while (power < target) {
    power *= 2;
    ++doublings;
  }
  return doublings;
}

}  // namespace

uint32_t PowerOfTwoAtLeast(float size) {
  if (!(size > 0.0f)) return 2;
  uint32_t power = 1;
  while (power < kLargestPowerOfTwo && static_cast<float>(power) < size) power *= 2;
  return power;
}

uint8_t TextureShiftFor(float shownWidth, float shownHeight, float referenceWidth, float referenceHeight) {
  const uint8_t x = DoublingsUpTo(shownWidth, referenceWidth);
  const uint8_t y = DoublingsUpTo(shownHeight, referenceHeight);
  // The smaller count wins, so neither side is reduced too far: 1000 x 700 shown for 1200 x 1000
  // gives 1 and 0, hence 0.
  return x < y ? x : y;
}

WindowLayout ChooseWindowLayout(uint16_t width, uint16_t height, float designWidth, float designHeight) {
  WindowLayout layout{};
  layout.designWidth = WholeUnits(designWidth);
  layout.designHeight = WholeUnits(designHeight);
  if (width > layout.designWidth || height > layout.designHeight) {
    layout.factorX = layout.factorY = layout.mixedFactor = layout.textFactor = 1.0f;
    layout.scaleUp = true;
    return layout;
  }
  layout.factorX = static_cast<float>(width) / designWidth;
  layout.factorY = static_cast<float>(height) / designHeight;
  const float mean = (layout.factorX + layout.factorY) * 0.5f;
  // Factors 0.5 and 0.7 have the mean 0.6, so the mixed factor is 0.5 and the text factor 0.665;
  // swapped, the mixed factor is 0.6.
  layout.mixedFactor = layout.factorX < mean ? layout.factorX : mean;
  layout.textFactor = layout.mixedFactor + (1.0f - layout.mixedFactor) * kTextFactorPull;
  layout.textureShift = TextureShiftFor(width, height, layout.designWidth, layout.designHeight);
  return layout;
}
