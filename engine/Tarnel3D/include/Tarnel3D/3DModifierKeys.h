#pragma once
// The key records of the modifier kinds as SetKeyData takes them. Each begins with a word that
// nothing reads and that the record does not carry.
#include <cstdint>

// Scale factor or alpha (0.0 to 1.0).
struct ModifierValueKey {
  uint32_t lead;
  float duration;
  float value;
};

// ARGB colour.
struct ModifierColorKey {
  uint32_t lead;
  float duration;
  uint32_t color;
};

// Position offset or rotation angles.
struct ModifierVectorKey {
  uint32_t lead;
  float duration;
  float x, y, z;
};

// The corners of one triangle of a draw group: x, y, z of corner 0, 1 and 2.
struct ModifierPositionTriangle {
  uint32_t lead;
  float corners[9];
};

// u, v of corner 0, 1 and 2.
struct ModifierUVTriangle {
  uint32_t lead;
  float corners[6];
};

// A key of a vertex kind: its triangles, allocated with MemoryAlloc; the modifier frees them.
template <typename Triangle>
struct ModifierTriangleKey {
  uint32_t lead;
  float duration;
  uint32_t triangleCount;
  Triangle* triangles;
};

using ModifierPositionKey = ModifierTriangleKey<ModifierPositionTriangle>;
using ModifierUVKey = ModifierTriangleKey<ModifierUVTriangle>;
