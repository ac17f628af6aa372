#include "Pelago/SilhouetteMask.h"

namespace {

// The texel that coordinate t in [0, 1] falls in along size texels; 1.0 belongs to the last one.
uint64_t Texel(float t, uint32_t size) {
  const uint64_t texel = static_cast<uint64_t>(static_cast<double>(size) * static_cast<double>(t));
  return texel < size ? texel : size - 1u;
}

}  // namespace

bool SilhouetteBitSet(const uint32_t* words, uint32_t wordCount, uint32_t width, uint32_t height, float u, float v) {
  if (words == nullptr || width == 0 || height == 0) return false;
  // Written so that NaN fails too.
  if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f)) return false;
  if (u == 0.0f && v == 0.0f) return false;
  const uint64_t row = height - Texel(v, height) - 1u;
  const uint64_t index = row * width + Texel(u, width);
  if (index / 32u >= wordCount) return false;
  return (words[index / 32u] >> (index % 32u) & 1u) != 0;
}
