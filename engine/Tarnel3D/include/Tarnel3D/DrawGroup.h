#pragma once
// A draw group: one draw call of a mesh over its own run of vertices and indices. Models store the
// same nine words, in this order, as 36 little-endian bytes.
#include <cstddef>
#include <cstdint>

// Primitive kinds.
constexpr int32_t kPrimitiveTriangleStrip = 0;
constexpr int32_t kPrimitiveTriangleList = 1;
constexpr int32_t kPrimitiveTriangleFan = 2;
constexpr int32_t kPrimitiveLineList = 3;
constexpr int32_t kPrimitiveLineStrip = 4;
constexpr int32_t kPrimitivePointList = 5;

// Cull modes. Counter-clockwise culling makes clockwise faces the front faces.
constexpr int32_t kCullNone = 0;
constexpr int32_t kCullCounterClockwise = 1;
constexpr int32_t kCullClockwise = 2;

struct DrawGroup {
  // Draw order: position i of a mesh draws the record whose number is the id of record i.
  int32_t id;
  int32_t materialId;  // carried along; drawing uses the tables of the drawn record's number
  uint32_t baseVertex;  // every index of the group is relative to it
  uint32_t vertexCount;
  uint32_t firstIndex;
  uint32_t indexCount;
  uint32_t primitiveCount;
  int32_t primitiveKind;
  int32_t cullMode;
};

constexpr size_t kDrawGroupBytes = 36;

// Primitives that n indices of the kind make; 0 for a kind that is not one of the six.
uint32_t PrimitiveCountFromIndices(int32_t kind, uint32_t indices);
// Indices that p primitives of the kind need: 0 for no primitive and for a kind that is not one
// of the six.
uint64_t IndicesForPrimitives(int32_t kind, uint32_t primitives);
