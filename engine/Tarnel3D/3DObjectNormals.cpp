// Plain, smoothed and welded vertex normals.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DObjectIndex.h"
#include "Tarnel3D/3DObjectPrivate.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/GroupTriangles.h"
#include "TarnelUtils/UtilsMemory.h"

namespace {

// Ends a hash chain.
constexpr uint32_t kNone = 0xFFFFFFFF;

// How many of the group's vertices lie inside the mesh: triangles naming others are skipped.
uint32_t GroupVerticesInMesh(const DrawGroup& group, uint32_t meshVertices) {
  // Tested first because the subtraction below would wrap. With base 90, 20 vertices and a mesh of
  // 100, the result is 10.
  if (group.baseVertex >= meshVertices) return 0;
  return std::min(group.vertexCount, meshVertices - group.baseVertex);
}

bool IsTriangleKind(int32_t kind) {
  return kind == kPrimitiveTriangleStrip || kind == kPrimitiveTriangleList || kind == kPrimitiveTriangleFan;
}

// Bits of a coordinate for hashing: minus zero hashes as zero, since the two compare equal.
uint32_t CoordinateBits(float value) { return value == 0.0f ? 0u : std::bit_cast<uint32_t>(value); }

// Equal positions must give equal hashes, which CoordinateBits ensures for the two zeros. The
// multiplying and shifting between coordinates makes their order count.
uint32_t PositionHash(const C3DVector3& p) {
  uint32_t h = CoordinateBits(p.x) * 0x9E3779B1u;
  h = (h ^ (h >> 15) ^ CoordinateBits(p.y)) * 0x85EBCA77u;
  h = (h ^ (h >> 13) ^ CoordinateBits(p.z)) * 0xC2B2AE3Du;
  return h ^ (h >> 16);
}

// Exact comparison without a tolerance: vertices that differ by the smallest amount are not
// welded.
bool SamePosition(const C3DVector3& a, const C3DVector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool HasNaN(const C3DVector3& p) { return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z); }

// The weld table of one group: per vertex its representative, its count (on representatives),
// its position and the next vertex of its hash chain, then the chain heads.
struct WeldTable {
  uint32_t* representative;
  uint32_t* count;
  uint32_t* next;
  C3DVector3* position;
  uint32_t* heads;
  uint32_t mask;
  // The one allocation behind all the arrays above, and the only pointer to free.
  void* block;

  bool Allocate(uint32_t vertices) {
    // A power of two, so that a mask can replace the remainder: 5 vertices get 8 buckets and mask
    // 7.
    const uint64_t buckets = std::bit_ceil(uint64_t{vertices});
    const uint64_t words = 3 * uint64_t{vertices} + buckets;
    const uint64_t bytes = words * sizeof(uint32_t) + uint64_t{vertices} * sizeof(C3DVector3);
    block = MemoryAlloc(bytes, __FILE__, __LINE__);
    if (block == nullptr) return false;
    auto* words32 = static_cast<uint32_t*>(block);
    representative = words32;
    count = representative + vertices;
    next = count + vertices;
    heads = next + vertices;
    // Positions can follow the words directly, as their floats need the same 4-byte alignment.
    position = reinterpret_cast<C3DVector3*>(heads + buckets);
    mask = static_cast<uint32_t>(buckets - 1);
    // Only the heads need a starting value; the other arrays are filled vertex by vertex before
    // they are read.
    std::fill(heads, heads + buckets, kNone);
    return true;
  }
  void Free() { MemoryFree(block, __FILE__, __LINE__); }

  // The representative of position p for vertex r: an earlier one at the same position, or r
  // itself, which then joins the table.
  uint32_t Find(uint32_t r) {
    // The caller must have stored the position of r already.
    const C3DVector3& p = position[r];
    // NaN equals nothing, itself included, so no later vertex could match this one. It stands
    // alone and stays out of the chains.
    if (HasNaN(p)) return r;
    uint32_t& head = heads[PositionHash(p) & mask];
    for (uint32_t c = head; c != kNone; c = next[c]) {
      if (SamePosition(position[c], p)) return c;
    }
    next[r] = head;
    head = r;
    return r;
  }
};

}  // namespace

// Crosses the two edges that leave the first corner, so the winding decides the side: (0, 0, 0),
// (1, 0, 0), (0, 1, 0) give (0, 0, 1). Normalizing makes a large triangle count no more than a
// small one.
C3DVector3 C3DObjectPrivate::FaceNormal(const uint32_t vertices[3]) {
  C3DVector3 p1, p2, p3;
  GetVertexPosition(&p1, vertices[0]);
  GetVertexPosition(&p2, vertices[1]);
  GetVertexPosition(&p3, vertices[2]);
  const C3DVector3 a(p1.x - p2.x, p1.y - p2.y, p1.z - p2.z);
  const C3DVector3 b(p1.x - p3.x, p1.y - p3.y, p1.z - p3.z);
  C3DMath* math = m_pWorld->math;
  C3DVector3 normal;
  math->Vec3Cross(&normal, &a, &b);
  math->Vec3Normalize(&normal, &normal);
  return normal;
}

void C3DObjectPrivate::AddFaceNormal(const uint32_t vertices[3]) {
  const float weights[3] = {1.0f, 1.0f, 1.0f};
  AddWeightedFaceNormal(vertices, weights);
}

// Adds to whatever normals the corners hold, so they must be zeroed before the first face. The
// sums are not normalized here.
void C3DObjectPrivate::AddWeightedFaceNormal(const uint32_t vertices[3], const float weights[3]) {
  const C3DVector3 face = FaceNormal(vertices);
  for (int corner = 0; corner < 3; ++corner) {
    C3DVector3 normal;
    GetVertexNormal(&normal, vertices[corner]);
    const float w = weights[corner];
    SetVertexNormal(vertices[corner], normal.x + face.x * w, normal.y + face.y * w, normal.z + face.z * w);
  }
}

void C3DObjectPrivate::NormalizeVertexNormal(uint32_t vertex) {
  C3DVector3 normal;
  GetVertexNormal(&normal, vertex);
  m_pWorld->math->Vec3Normalize(&normal, &normal);
  SetVertexNormal(vertex, normal.x, normal.y, normal.z);
}

void C3DObjectPrivate::ZeroNormals() {
  for (uint32_t vertex = 0; vertex < m_vertexCount; ++vertex) SetVertexNormal(vertex, 0.0f, 0.0f, 0.0f);
}

// Leaves each vertex with the plain sum of the unit normals of its faces. Vertices that no face
// uses stay at zero.
void C3DObjectPrivate::ComputeNormals() {
  ZeroNormals();
  if (m_pIndex == nullptr) return;
  const uint32_t indexCount = m_pIndex->GetIndexCount();
  for (uint32_t number = 0; number < m_groupCount; ++number) {
    const DrawGroup* group = m_pIndex->GetGroup(number);
    if (group == nullptr) continue;
    const uint64_t base = group->baseVertex;
    ForEachGroupTriangle(*group, indexCount, [this](uint32_t p) { return GetIndex(p); },
                         [&](uint32_t a, uint32_t b, uint32_t c) {
                           // The largest corner stands for all three, and the 64-bit sum cannot
                           // wrap, so one comparison keeps the whole triangle inside the mesh.
                           const uint64_t last = base + std::max({a, b, c});
                           if (last < m_vertexCount) {
                             const uint32_t vertices[3] = {static_cast<uint32_t>(base + a),
                                                           static_cast<uint32_t>(base + b),
                                                           static_cast<uint32_t>(base + c)};
                             AddFaceNormal(vertices);
                           }
                           return true;
                         });
  }
}

// Works group by group: count how many triangles use each vertex, add the faces weighted by those
// counts, normalize, then weld vertices that share a position.
void C3DObjectPrivate::ComputeSmoothNormals() {
  ZeroNormals();
  if (m_pIndex == nullptr) return;
  const uint32_t indexCount = m_pIndex->GetIndexCount();
  for (uint32_t number = 0; number < m_groupCount; ++number) {
    const DrawGroup* group = m_pIndex->GetGroup(number);
    if (group == nullptr || !IsTriangleKind(group->primitiveKind)) continue;
    const uint32_t vertices = GroupVerticesInMesh(*group, m_vertexCount);
    // Counted by the vertex number within the group and zeroed to start with. If the allocation
    // fails, the group keeps zero normals and the others are still done.
    auto* uses = static_cast<uint32_t*>(MemoryCalloc(vertices, sizeof(uint32_t), __FILE__, __LINE__));
    if (uses == nullptr) continue;
    const uint32_t base = group->baseVertex;
    auto index = [this](uint32_t p) { return GetIndex(p); };
    // A triangle naming a vertex outside the group takes no part in the counts or the weights.
    ForEachGroupTriangle(*group, indexCount, index, [&](uint32_t a, uint32_t b, uint32_t c) {
      if (a < vertices && b < vertices && c < vertices) {
        ++uses[a];
        ++uses[b];
        ++uses[c];
      }
      return true;
    });
    ForEachGroupTriangle(*group, indexCount, index, [&](uint32_t a, uint32_t b, uint32_t c) {
      // Must be the same test as in the counting walk: a corner that gets here has been counted at
      // least once, so the weights never divide by zero.
      if (a < vertices && b < vertices && c < vertices) {
        const uint32_t corners[3] = {base + a, base + b, base + c};
        // A vertex used by 4 triangles takes a quarter of each face normal, which makes the sum
        // their average.
        const float weights[3] = {1.0f / static_cast<float>(uses[a]), 1.0f / static_cast<float>(uses[b]),
                                  1.0f / static_cast<float>(uses[c])};
        AddWeightedFaceNormal(corners, weights);
      }
      return true;
    });
    for (uint32_t vertex = 0; vertex < vertices; ++vertex) {
      // An unused vertex has a zero normal with no direction to normalize.
      if (uses[vertex] != 0) NormalizeVertexNormal(base + vertex);
    }
    MemoryFree(uses, __FILE__, __LINE__);
    // Comes after normalizing, so that each welded vertex brings in a normal of equal weight.
    WeldNormals(group);
  }
}

// Gives vertices at one position a common normal in three passes: find the sets, average each set
// on its representative, then copy the result to the members. If the table cannot be allocated,
// the normals stay as they are.
void C3DObjectPrivate::WeldNormals(const DrawGroup* group) {
  if (group == nullptr) return;
  const uint32_t vertices = GroupVerticesInMesh(*group, m_vertexCount);
  if (vertices == 0) return;
  WeldTable table;
  if (!table.Allocate(vertices)) return;
  const uint32_t base = group->baseVertex;
  // Each vertex joins the first vertex at exactly its position, which represents the set.
  for (uint32_t r = 0; r < vertices; ++r) {
    GetVertexPosition(&table.position[r], base + r);
    const uint32_t representative = table.Find(r);
    table.representative[r] = representative;
    // Only a representative's count is meaningful; members hold 0 and look theirs up through it.
    table.count[r] = representative == r ? 1 : 0;
    if (representative != r) ++table.count[representative];
  }
  // Representatives come first in their sets, so each is divided before the others add to it.
  for (uint32_t r = 0; r < vertices; ++r) {
    const uint32_t representative = table.representative[r];
    const float count = static_cast<float>(table.count[representative]);
    C3DVector3 normal;
    GetVertexNormal(&normal, base + r);
    if (representative == r) {
      // Two vertices with normals (1, 0, 0) and (0, 1, 0) add up to (0.5, 0.5, 0) on the
      // representative, which the next pass normalizes to about (0.71, 0.71, 0). A vertex alone at
      // its position is left unchanged.
      if (table.count[r] >= 2) SetVertexNormal(base + r, normal.x / count, normal.y / count, normal.z / count);
      continue;
    }
    C3DVector3 sum;
    GetVertexNormal(&sum, base + representative);
    SetVertexNormal(base + representative, sum.x + normal.x / count, sum.y + normal.y / count,
                    sum.z + normal.z / count);
  }
  // A representative has the lowest number in its set, so this ascending pass has normalized it
  // before any member copies it.
  for (uint32_t r = 0; r < vertices; ++r) {
    const uint32_t representative = table.representative[r];
    if (representative == r) {
      if (table.count[r] >= 2) NormalizeVertexNormal(base + r);
      continue;
    }
    C3DVector3 normal;
    GetVertexNormal(&normal, base + representative);
    SetVertexNormal(base + r, normal.x, normal.y, normal.z);
  }
  table.Free();
}
