/*
 * Converts between index counts and primitive counts by primitive kind; an unknown kind gives 0
 * both ways.
 */
#include "Tarnel3D/DrawGroup.h"

uint32_t PrimitiveCountFromIndices(int32_t kind, uint32_t indices) {
  switch (kind) {
    case kPrimitiveTriangleStrip:
    case kPrimitiveTriangleFan:
      // The test keeps the unsigned subtraction from wrapping when there are too few indices.
      return indices < 3 ? 0 : indices - 2;
    case kPrimitiveTriangleList:
      // Leftover indices are dropped: 8 indices make 2 triangles.
      return indices / 3;
    case kPrimitiveLineList:
      return indices / 2;
    case kPrimitiveLineStrip:
      return indices < 2 ? 0 : indices - 1;
    case kPrimitivePointList:
      return indices;
    default:
      return 0;
  }
}

// The result has 64 bits because 3 * p no longer fits 32 bits from 1431655766 primitives on.
uint64_t IndicesForPrimitives(int32_t kind, uint32_t primitives) {
  const uint64_t p = primitives;
  if (p == 0) return 0;  // nothing drawn needs no index, whatever the kind
  switch (kind) {
    case kPrimitiveTriangleStrip:
    case kPrimitiveTriangleFan:
      return p + 2;
    case kPrimitiveTriangleList:
      return 3 * p;
    case kPrimitiveLineList:
      return 2 * p;
    case kPrimitiveLineStrip:
      return p + 1;
    case kPrimitivePointList:
      return p;
    default:
      return 0;
  }
}
