// Bounds of positions and texture coordinates, and the ray pick.
#include <algorithm>
#include <cfloat>

#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DObjectIndex.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/GroupTriangles.h"

namespace {

// Each axis is compared on its own, so a corner may combine coordinates of different points. A NaN
// coordinate fails both tests and leaves the bounds as they were.
void Widen(C3DVector3* minimum, C3DVector3* maximum, const C3DVector3& value) {
  if (value.x < minimum->x) minimum->x = value.x;
  if (value.y < minimum->y) minimum->y = value.y;
  if (value.z < minimum->z) minimum->z = value.z;
  if (value.x > maximum->x) maximum->x = value.x;
  if (value.y > maximum->y) maximum->y = value.y;
  if (value.z > maximum->z) maximum->z = value.z;
}

void Widen(C3DVector2* minimum, C3DVector2* maximum, const C3DVector2& value) {
  if (value.x < minimum->x) minimum->x = value.x;
  if (value.y < minimum->y) minimum->y = value.y;
  if (value.x > maximum->x) maximum->x = value.x;
  if (value.y > maximum->y) maximum->y = value.y;
}

// The first visited value sets both bounds, every later one widens them.
template <typename Vector>
struct Bounds {
  // Both point at the caller's results, which Add writes directly, so no later step has to store
  // them.
  Vector* minimum;
  Vector* maximum;
  bool visited = false;

  void Add(const Vector& value) {
    // Taking both bounds from the first value matters for negative coordinates: the callers start
    // the maximum at FLT_MIN, a tiny positive number, so a mesh lying wholly at x = -5 would
    // otherwise report a maximum x above zero.
    if (!visited) {
      *minimum = value;
      *maximum = value;
      visited = true;
      return;
    }
    Widen(minimum, maximum, value);
  }
};

}  // namespace

// Passes visit only vertex numbers below m_vertexCount: the whole mesh in order, or the vertices a
// group's indices name. A vertex shared by several triangles is visited once per index, which
// cannot change a minimum or maximum.
template <typename Visit>
void C3DObject::VisitVertices(bool wholeMesh, const DrawGroup* group, Visit visit) {
  if (wholeMesh) {
    for (uint32_t vertex = 0; vertex < m_vertexCount; ++vertex) visit(vertex);
    return;
  }
  if (group == nullptr || m_pIndex == nullptr) return;
  // The sum is taken in 64 bits so it cannot wrap, then cut to the index buffer. With firstIndex
  // 90, indexCount 30 and 100 indices the loop covers 90 to 99; a firstIndex past the end gives no
  // pass at all.
  const uint64_t end = std::min<uint64_t>(uint64_t{group->firstIndex} + group->indexCount, m_pIndex->GetIndexCount());
  for (uint64_t position = group->firstIndex; position < end; ++position) {
    // Indices count from the group's baseVertex: index 4 with baseVertex 100 is vertex 104.
    const uint64_t vertex = uint64_t{group->baseVertex} + GetIndex(static_cast<uint32_t>(position));
    if (vertex < m_vertexCount) visit(static_cast<uint32_t>(vertex));
  }
}

// If no vertex is visited, the corners keep their starting values, with the minimum above the
// maximum, up to the optional transformation.
TResult C3DObject::BoundingBox(bool wholeMesh, const DrawGroup* group, C3DVector3* minimum, C3DVector3* maximum,
                               uint32_t transformed) {
  *minimum = C3DVector3(FLT_MAX, FLT_MAX, FLT_MAX);
  *maximum = C3DVector3(FLT_MIN, FLT_MIN, FLT_MIN);
  Lock();
  Bounds<C3DVector3> bounds{minimum, maximum};
  VisitVertices(wholeMesh, group, [&](uint32_t vertex) {
    C3DVector3 position;
    GetVertexPosition(&position, vertex);
    bounds.Add(position);
  });
  // Only the low byte decides: 0x100 counts as false.
  if ((transformed & 0xFF) != 0) {
    // Only the two corners: after a rotation they need not be ordered.
    C3DMath* math = m_pWorld->math;
    math->TransformPointXYZ(minimum, minimum->x, minimum->y, minimum->z, m_pMatrix);
    math->TransformPointXYZ(maximum, maximum->x, maximum->y, maximum->z, m_pMatrix);
  }
  return Unlock(0);
}

// The caller's read picks the texture coordinate set, so both sets share one walk and one way of
// handling an empty group.
template <typename Read>
TResult C3DObject::UVBounds(bool wholeMesh, const DrawGroup* group, C3DVector2* minimum, C3DVector2* maximum,
                            Read read) {
  *minimum = C3DVector2{FLT_MAX, FLT_MAX};
  *maximum = C3DVector2{FLT_MIN, FLT_MIN};
  Lock();
  Bounds<C3DVector2> bounds{minimum, maximum};
  VisitVertices(wholeMesh, group, [&](uint32_t vertex) {
    C3DVector2 uv;
    read(&uv, vertex);
    bounds.Add(uv);
  });
  return Unlock(0);
}

TResult C3DObject::GetBoundingBox(C3DVector3* minimum, C3DVector3* maximum, uint32_t transformed) {
  return BoundingBox(true, nullptr, minimum, maximum, transformed);
}

// A null result from GetDrawnGroup is passed on as it is; VisitVertices then visits nothing.
TResult C3DObject::GetGroupBoundingBox(uint32_t group, C3DVector3* minimum, C3DVector3* maximum,
                                       uint32_t transformed) {
  return BoundingBox(false, GetDrawnGroup(group), minimum, maximum, transformed);
}

TResult C3DObject::GetUVBounds(C3DVector2* minimum, C3DVector2* maximum) {
  return UVBounds(true, nullptr, minimum, maximum, [this](C3DVector2* uv, uint32_t v) { GetVertexUV(uv, v); });
}

TResult C3DObject::GetGroupUVBounds(uint32_t group, C3DVector2* minimum, C3DVector2* maximum) {
  return UVBounds(false, GetDrawnGroup(group), minimum, maximum,
                  [this](C3DVector2* uv, uint32_t v) { GetVertexUV(uv, v); });
}

TResult C3DObject::GetUV2Bounds(C3DVector2* minimum, C3DVector2* maximum) {
  return UVBounds(true, nullptr, minimum, maximum, [this](C3DVector2* uv, uint32_t v) { GetVertexUV2(uv, v); });
}

TResult C3DObject::GetGroupUV2Bounds(uint32_t group, C3DVector2* minimum, C3DVector2* maximum) {
  return UVBounds(false, GetDrawnGroup(group), minimum, maximum,
                  [this](C3DVector2* uv, uint32_t v) { GetVertexUV2(uv, v); });
}

// Moves the corners by the object's matrix first, so origin and direction must be given in the
// space that matrix maps into. The vertex numbers are not checked here; Pick does that before both
// calls.
float C3DObject::PickTriangle(const C3DVector3& origin, const C3DVector3& direction, const uint32_t vertices[3]) {
  C3DMath* math = m_pWorld->math;
  C3DVector3 corners[3];
  for (int corner = 0; corner < 3; ++corner) {
    C3DVector3 position;
    GetVertexPosition(&position, vertices[corner]);
    math->TransformPointXYZ(&corners[corner], position.x, position.y, position.z, m_pMatrix);
  }
  return math->RayTriangleIntersect(&origin, &direction, &corners[0], &corners[1], &corners[2], nullptr, nullptr);
}

// The ray starts at b and points from a to b, and a negative result counts as a hit. The search
// ends at the first hit in group order, not the nearest one. Without a hit the return value is
// that of the last triangle tested, or 0 if there was none.
float C3DObject::Pick(const C3DVector3* a, const C3DVector3* b, int32_t* hint) {
  Lock();
  float distance = 0.0f;
  C3DVector3 direction(b->x - a->x, b->y - a->y, b->z - a->z);
  m_pWorld->math->Vec3Normalize(&direction, &direction);

  // hint holds three vertex numbers from an earlier pick, with -1 in the first meaning none. That
  // triangle is tried first, and a hit skips the search through the groups.
  if (hint != nullptr && hint[0] != -1) {
    // The signs are tested before the cast, because a negative number would turn into a large
    // unsigned one.
    const bool inside = hint[0] >= 0 && hint[1] >= 0 && hint[2] >= 0 &&
                        static_cast<uint32_t>(std::max({hint[0], hint[1], hint[2]})) < m_vertexCount;
    if (inside) {
      const uint32_t vertices[3] = {static_cast<uint32_t>(hint[0]), static_cast<uint32_t>(hint[1]),
                                    static_cast<uint32_t>(hint[2])};
      distance = PickTriangle(*b, direction, vertices);
      if (distance < 0.0f) {
        Unlock(0);
        return distance;
      }
    }
    // The remembered triangle did not match, so it is forgotten; a hit below fills in all three
    // numbers again.
    hint[0] = -1;
  }

  const uint32_t indexCount = m_pIndex != nullptr ? m_pIndex->GetIndexCount() : 0;
  for (uint32_t position = 0; position < m_groupCount; ++position) {
    const DrawGroup* group = GetDrawnGroup(position);
    if (group == nullptr || group->primitiveKind != kPrimitiveTriangleList) continue;
    bool hit = false;
    ForEachGroupTriangle(*group, indexCount, [this](uint32_t p) { return GetIndex(p); },
                         [&](uint32_t i0, uint32_t i1, uint32_t i2) {
                           const uint64_t numbers[3] = {uint64_t{group->baseVertex} + i0,
                                                        uint64_t{group->baseVertex} + i1,
                                                        uint64_t{group->baseVertex} + i2};
                           // Summed in 64 bits, so a large baseVertex cannot wrap round to a valid
                           // number. A triangle with a corner out of range is passed over and the
                           // walk goes on.
                           if (std::max({numbers[0], numbers[1], numbers[2]}) >= m_vertexCount) return true;
                           const uint32_t vertices[3] = {static_cast<uint32_t>(numbers[0]),
                                                         static_cast<uint32_t>(numbers[1]),
                                                         static_cast<uint32_t>(numbers[2])};
                           distance = PickTriangle(*b, direction, vertices);
                           // Written as a negation so that a NaN distance also counts as a miss.
                           if (!(distance < 0.0f)) return true;
                           hit = true;
                           if (hint != nullptr) {
                             for (int corner = 0; corner < 3; ++corner) {
                               hint[corner] = static_cast<int32_t>(vertices[corner]);
                             }
                           }
                           return false;
                         });
    // Returning false from the callback cannot leave this outer loop, so hit carries the stop
    // over.
    if (hit) break;
  }
  Unlock(0);
  return distance;
}
