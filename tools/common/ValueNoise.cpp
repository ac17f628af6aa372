/*
 * Gives each point of the plane a repeatable value from 0 to 1 by hashing the lattice corners
 * around it and blending them. At adds finer layers of half the cell size and half the weight,
 * then divides by the total weight. ApplyNoise uses the result as coverage.
 */
#include "common/ValueNoise.h"

#include <cmath>

namespace toolcommon {
namespace {

// An integer hash with good mixing, so neighbouring lattice points look unrelated.
uint32_t Hash(uint32_t value) {
  value ^= value >> 16;
  value *= 0x7FEB352Du;
  value ^= value >> 15;
  value *= 0x846CA68Bu;
  value ^= value >> 16;
  return value;
}

// The slope is zero at 0 and 1, so neighbouring cells meet without a crease.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

float ValueNoise::Lattice(int32_t x, int32_t y, uint32_t octave) const {
  // The hashes are nested so that swapping x and y, or changing the octave, gives another value.
  const uint32_t h = Hash(m_seed ^ Hash(static_cast<uint32_t>(x) ^ Hash(static_cast<uint32_t>(y) ^ Hash(octave))));
  // 24 bits fit a float exactly, so both 0 and 1 can be reached.
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

float ValueNoise::At(float x, float y) const {
  float sum = 0.0f, weight = 0.0f, amplitude = 1.0f, cell = m_cell;
  // Layers with cells smaller than a pixel are left out.
  for (int octave = 0; octave < m_octaves && cell >= 1.0f; ++octave) {
    const float fx = x / cell, fy = y / cell;
    // floor, unlike a plain cast, keeps negative coordinates in the right cell.
    const int32_t ix = static_cast<int32_t>(std::floor(fx)), iy = static_cast<int32_t>(std::floor(fy));
    const float tx = Smooth(fx - static_cast<float>(ix)), ty = Smooth(fy - static_cast<float>(iy));
    const auto o = static_cast<uint32_t>(octave);
    const float top = Lattice(ix, iy, o) + (Lattice(ix + 1, iy, o) - Lattice(ix, iy, o)) * tx;
    const float low = Lattice(ix, iy + 1, o) + (Lattice(ix + 1, iy + 1, o) - Lattice(ix, iy + 1, o)) * tx;
    sum += (top + (low - top) * ty) * amplitude;
    weight += amplitude;
    amplitude *= 0.5f;
    cell *= 0.5f;
  }
  // Three layers weigh 1 + 0.5 + 0.25 = 1.75; dividing by that keeps the range.
  return weight > 0.0f ? sum / weight : 0.0f;
}

void ApplyNoise(Canvas* canvas, const ValueNoise& noise, const Colour& colour) {
  for (int y = 0; y < canvas->Height(); ++y) {
    for (int x = 0; x < canvas->Width(); ++x) canvas->Blend(x, y, colour, noise.At(x + 0.5f, y + 0.5f));
  }
}

}  // namespace toolcommon
