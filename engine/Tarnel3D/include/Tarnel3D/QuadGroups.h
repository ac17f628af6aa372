#pragma once
// Meshes made of separate four-vertex quads (sprites, overlays, frames, buttons): group q draws
// vertices 4q to 4q + 3 as a two-triangle strip, culled counter-clockwise.
#include <cstdint>

#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/DrawGroup.h"

constexpr uint32_t kQuadVertexCount = 4;

// Sets group quad and its indices; the mesh must be locked.
inline void SetQuadGroup(C3DObject* mesh, uint32_t quad) {
  const uint32_t first = quad * kQuadVertexCount;
  mesh->SetGroup(quad, first, kQuadVertexCount, first, kQuadVertexCount, 2, kPrimitiveTriangleStrip,
                 kCullCounterClockwise, -1);
  mesh->SetIndicesRange(first, kQuadVertexCount);
}
