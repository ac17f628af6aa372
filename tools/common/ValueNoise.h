#pragma once
// Smooth value noise: random values on a square lattice, interpolated, summed over octaves of
// halving cell size. The same seed gives the same values on every machine.
#include <cstdint>

#include "common/Canvas.h"

namespace toolcommon {

class ValueNoise {
 public:
  ValueNoise(uint32_t seed, float cell, int octaves) : m_seed(seed), m_cell(cell), m_octaves(octaves) {}

  // 0..1.
  float At(float x, float y) const;

 private:
  float Lattice(int32_t x, int32_t y, uint32_t octave) const;

  uint32_t m_seed;
  float m_cell;
  int m_octaves;
};

// Blends colour over every pixel with the noise there as coverage.
void ApplyNoise(Canvas* canvas, const ValueNoise& noise, const Colour& colour);

}  // namespace toolcommon
