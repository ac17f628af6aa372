#pragma once
// The silhouette of a scene element: one bit per texel of its texture, rows stored from the
// bottom row up, bit (index mod 32) of word (index / 32) for index = row x width + column.
#include <cstdint>

// Whether the mask holds a set bit at texture coordinates (u, v) of a width x height texture.
// Coordinates outside [0, 1] or NaN, both exactly 0 (no coordinates at all), an empty texture and
// a bit beyond the mask's words all answer false; 1.0 lies in the last column or row.
bool SilhouetteBitSet(const uint32_t* words, uint32_t wordCount, uint32_t width, uint32_t height, float u, float v);
