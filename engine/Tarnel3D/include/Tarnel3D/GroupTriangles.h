#pragma once
// The triangles of a draw group, as triples of the group's (relative) index values. Strips count
// by their primitive count, lists and fans by their index count; odd strip triangles are wound
// (p + 1, p, p + 2) so that a strip faces one way. Every position read lies inside the group's
// indices and below the index object's count, whatever the record says. Line and point kinds have
// no triangles.
#include <algorithm>
#include <cstdint>

#include "Tarnel3D/DrawGroup.h"

// index(position) reads one index value; visit(a, b, c) answers false to stop the walk.
template <typename Index, typename Visit>
void ForEachGroupTriangle(const DrawGroup& group, uint32_t indexCount, Index index, Visit visit) {
  const uint64_t first = group.firstIndex;
  const uint64_t end = std::min<uint64_t>(first + group.indexCount, indexCount);
  auto at = [&](uint64_t position) { return index(static_cast<uint32_t>(position)); };
  switch (group.primitiveKind) {
    case kPrimitiveTriangleStrip:
      for (uint64_t t = 0; t < group.primitiveCount && first + t + 2 < end; ++t) {
        const uint64_t p = first + t;
        const bool kept = (t & 1) == 0 ? visit(at(p), at(p + 1), at(p + 2)) : visit(at(p + 1), at(p), at(p + 2));
        if (!kept) return;
      }
      break;
    case kPrimitiveTriangleList:
      for (uint64_t p = first; p + 2 < end; p += 3) {
        if (!visit(at(p), at(p + 1), at(p + 2))) return;
      }
      break;
    case kPrimitiveTriangleFan:
      if (first >= end) return;
      for (uint64_t p = first + 1; p + 1 < end; ++p) {
        if (!visit(at(first), at(p), at(p + 1))) return;
      }
      break;
    default:
      break;
  }
}
