/*
 * Builds shadow volumes by finding the outline of each caster's lit triangles and extruding it
 * away from the world's first light. Create sizes the caster array and has to come first;
 * SetCaster then attaches an object, its matrix and a clamp box, and allocates the lists.
 * BuildVolume refills those lists through a VolumeBuilder while the object is locked. Release
 * frees the lists but leaves the objects attached, so SetCaster must run again before a volume can
 * hold positions.
 */
#include "Tarnel3D/3DStencilShadow.h"

#include <algorithm>
#include <cfloat>

#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DObjectIndex.h"
#include "Tarnel3D/3DTransform.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/DrawGroup.h"
#include "Tarnel3D/GroupTriangles.h"
#include "3DVectorOps.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsParametersBase.h"

namespace {

// The default box, used when the caller gives none: clamping to it changes no finite coordinate.
constexpr C3DVector3 kUnboundedMaximum = {FLT_MAX, FLT_MAX, FLT_MAX};
constexpr C3DVector3 kUnboundedMinimum = {-FLT_MAX, -FLT_MAX, -FLT_MAX};

// Vertex numbers are 16-bit here, which is why BuildVolume turns away objects above
// kShadowMaxVertices before any edge is made.
struct ShadowEdge {
  uint16_t a, b;
};

// Edges that border exactly one lit triangle: toggling every lit triangle's edges leaves them.
struct EdgeList {
  ShadowEdge* edges;
  uint64_t capacity;
  uint64_t count;

  // Removes (a, b) or (b, a) when listed, moving the last edge into its place; appends it
  // otherwise.
  void Toggle(uint16_t a, uint16_t b) {
    // Direction is ignored because neighbours walk a shared edge in opposite ways. Triangles (0,
    // 1, 2) and (2, 1, 3) first list 0-1, 1-2, 2-0; then 2-1 removes 1-2, and 1-3 and 3-2 are
    // added, leaving the four outer edges. The search is linear, so the cost grows with the square
    // of the outline's length.
    for (uint64_t i = 0; i < count; ++i) {
      if ((edges[i].a == a && edges[i].b == b) || (edges[i].a == b && edges[i].b == a)) {
        edges[i] = edges[count - 1];
        --count;
        return;
      }
    }
    if (count < capacity) edges[count++] = {a, b};
  }
};

void AddScaled(C3DVector3* sum, float w, const C3DVector3& a, const C3DVector3& b) {
  sum->x += w * a.x + w * b.x;
  sum->y += w * a.y + w * b.y;
  sum->z += w * a.z + w * b.z;
}

// One caster's walk: the object locked, its matrix copied, the light direction L.
class VolumeBuilder {
 public:
  // The matrix pointer is followed here, so it must not be null; BuildVolume checks that first.
  // The light's position serves as a direction towards the light, the same for every vertex, not
  // as a point.
  VolumeBuilder(CWorldData* world, ShadowCaster* caster, uint32_t vertexCount)
      : m_math(world->math),
        m_caster(caster),
        m_matrix(*caster->matrix),
        m_light(world->light1.positionX, world->light1.positionY, world->light1.positionZ),
        m_vertexCount(vertexCount) {}

  // Toggles the edges of the group's lit triangles, then appends its sides and caps. Strips and
  // the line and point kinds give no edges.
  void AddGroup(const DrawGroup& group, uint32_t indexCount) {
    const bool list = group.primitiveKind == kPrimitiveTriangleList;
    const bool fan = group.primitiveKind == kPrimitiveTriangleFan;
    // Each triangle the walk visits may toggle three edges; the walk ends at the group's last
    // index and at the index data's.
    const uint64_t end = static_cast<uint64_t>(group.firstIndex) + group.indexCount;
    // Counts just the indices that exist. A group of 12 from index 6 in a buffer of 15 walks
    // min(18, 15) - 6 = 9 indices: 3 triangles as a list, 7 as a fan.
    const uint64_t walked = group.firstIndex < indexCount ? std::min<uint64_t>(end, indexCount) - group.firstIndex : 0;
    uint64_t triangles = 0;
    if (list) triangles = walked / 3;
    if (fan && walked >= 2) triangles = walked - 2;
    if (triangles == 0) return;
    // Three edges for each triangle is the most the toggles can add, so the list cannot fill up
    // before the walk ends.
    EdgeList edges = {static_cast<ShadowEdge*>(MemoryAlloc(triangles * 3 * sizeof(ShadowEdge), __FILE__, __LINE__)),
                      triangles * 3, 0};
    if (edges.edges == nullptr) return;
    C3DObject* object = m_caster->object;
    ForEachGroupTriangle(
        group, indexCount, [object](uint32_t position) { return object->GetIndex(position); },
        [&](uint32_t i0, uint32_t i1, uint32_t i2) {
          uint16_t p, q, r;
          C3DVector3 tp, tq, tr;
          // A triangle with an invalid corner is left out whole, as is an unlit one; neither
          // touches the edge list.
          if (!Corner(group.baseVertex, i0, &p, &tp) || !Corner(group.baseVertex, i1, &q, &tq) ||
              !Corner(group.baseVertex, i2, &r, &tr) || !Lit(tp, tq, tr)) {
            return true;
          }
          if (list) {
            edges.Toggle(p, q);
            edges.Toggle(q, r);
            edges.Toggle(r, p);
          } else {
            // A fan's (centre, a, b): only the rim edge, the spokes are shared by its own triangles.
            edges.Toggle(q, r);
          }
          return true;
        });
    Extrude(edges);
    MemoryFree(edges.edges, __FILE__, __LINE__);
  }

 private:
  // The vertex the group's index names and its transformed position; false when it is not a
  // vertex of the object.
  bool Corner(uint32_t baseVertex, uint32_t index, uint16_t* vertex, C3DVector3* transformed) {
    // Added in 64 bits so that a large base cannot wrap round to a valid number, and compared
    // before the cut to 16 bits.
    const uint64_t number = static_cast<uint64_t>(baseVertex) + index;
    if (number >= m_vertexCount) return false;
    *vertex = static_cast<uint16_t>(number);
    *transformed = Transformed(*vertex);
    return true;
  }

  // Reads the object's vertices, so it may run only while BuildVolume holds the lock.
  C3DVector3 Transformed(uint16_t vertex) {
    C3DVector3 local;
    m_caster->object->GetVertexPosition(&local, vertex);
    C3DVector3 out;
    m_math->TransformPointXYZ(&out, local.x, local.y, local.z, &m_matrix);
    return out;
  }

  // Lit when the normal (c - b) x (b - a) points along L.
  bool Lit(const C3DVector3& a, const C3DVector3& b, const C3DVector3& c) {
    const C3DVector3 cb = Vec3Subtract(c, b);
    const C3DVector3 ba = Vec3Subtract(b, a);
    C3DVector3 normal;
    m_math->Vec3Cross(&normal, &cb, &ba);
    // For a = (0, 0, 0), b = (1, 0, 0), c = (0, 0, 1) the normal is (0, 1, 0), so a light
    // direction of (0, 1, 0) lights it. Zero counts as lit, which takes in triangles edge-on to
    // the light and those without area.
    return m_math->Vec3Dot(&normal, &m_light) >= 0.0f;
  }

  // The edge's two points and their extrusions away from the light, each clamped into the box.
  void EdgePoints(const ShadowEdge& edge, C3DVector3* a, C3DVector3* b, C3DVector3* a2, C3DVector3* b2) {
    *a = Transformed(edge.a);
    *b = Transformed(edge.b);
    // The light vector is not normalized, so its length scales the extrusion: twice the vector,
    // twice the distance.
    const C3DVector3 away = {kShadowExtrusion * m_light.x, kShadowExtrusion * m_light.y, kShadowExtrusion * m_light.z};
    *a2 = Vec3Subtract(*a, away);
    *b2 = Vec3Subtract(*b, away);
    for (C3DVector3* v : {a, b, a2, b2}) m_math->Vec3ClampInPlace(v, &m_caster->boxMaximum, &m_caster->boxMinimum);
  }

  void Extrude(const EdgeList& list) {
    if (list.count == 0) return;
    // Each edge adds two points, so 4 edges give a weight of 1/8 and the sums come out as the mean
    // of the 8 end points.
    const float w = 1.0f / static_cast<float>(2 * list.count);
    C3DVector3 nearCentre = {0.0f, 0.0f, 0.0f};
    C3DVector3 farCentre = {0.0f, 0.0f, 0.0f};
    C3DVector3 a, b, a2, b2;
    for (uint64_t i = 0; i < list.count; ++i) {
      EdgePoints(list.edges[i], &a, &b, &a2, &b2);
      AddScaled(&nearCentre, w, a, b);
      AddScaled(&farCentre, w, a2, b2);
      // The quad between an edge and its extrusion becomes the triangles (a, b, a2) and (b, b2,
      // a2), six positions per edge.
      for (const C3DVector3* v : {&a, &b, &a2, &b, &b2, &a2}) Append(m_caster->sides, &m_caster->sideCount, *v);
    }
    // A second pass is needed because the caps fan out from centres that are complete only after
    // the first. Each edge gives one near and one far triangle, six positions again.
    for (uint64_t i = 0; i < list.count; ++i) {
      EdgePoints(list.edges[i], &a, &b, &a2, &b2);
      for (const C3DVector3* v : {&nearCentre, &a, &b, &farCentre, &a2, &b2}) {
        Append(m_caster->caps, &m_caster->capCount, *v);
      }
    }
  }

  // Positions past the capacity are dropped.
  void Append(C3DVector3* list, uint32_t* count, const C3DVector3& v) {
    if (*count < m_caster->capacity) list[(*count)++] = v;
  }

  C3DMath* m_math;
  ShadowCaster* m_caster;
  C3DMatrix m_matrix;
  C3DVector3 m_light;
  uint32_t m_vertexCount;
};

// Clearing the capacity along with the pointers makes Append drop everything until SetCaster
// allocates anew.
void FreeLists(ShadowCaster* caster) {
  MemoryFree(caster->sides, __FILE__, __LINE__);
  MemoryFree(caster->caps, __FILE__, __LINE__);
  caster->sides = nullptr;
  caster->caps = nullptr;
  caster->capacity = 0;
  caster->sideCount = 0;
  caster->capCount = 0;
}

}  // namespace

C3DStencilShadow::~C3DStencilShadow() { FreeCasters(); }

TResult C3DStencilShadow::Create(uint32_t count, uint32_t color) {
  FreeCasters();
  if (count != 0) {
    m_pCasters = static_cast<ShadowCaster*>(MemoryCalloc(count, sizeof(ShadowCaster), __FILE__, __LINE__));
    if (m_pCasters == nullptr) return RESULT_OUT_OF_MEMORY;
  }
  // Set only once the array exists: after a failed allocation the count is still 0 and every
  // caster number is refused.
  m_casterCount = count;
  m_showConstruction = m_pWorld->worldParameters != nullptr &&
                       m_pWorld->worldParameters->GetBool(u"STENCIL_SHADOW", u"SHOW_CONSTRUCT", false);
  m_color = color;
  m_matrix = kIdentityMatrix;
  for (uint32_t i = 0; i < m_casterCount; ++i) {
    m_pCasters[i] = {nullptr, nullptr, kUnboundedMaximum, kUnboundedMinimum, nullptr, 0, 0, nullptr, 0};
  }
  return RESULT_OK;
}

TResult C3DStencilShadow::Release() {
  for (uint32_t i = 0; i < m_casterCount; ++i) FreeLists(&m_pCasters[i]);
  return RESULT_OK;
}

// Both pointers are kept, not copied, so object and matrix must outlive their use here.
// BuildVolume reads the matrix afresh, so later changes to it show in the next volume.
TResult C3DStencilShadow::SetCaster(uint32_t caster, C3DObject* object, C3DMatrix* matrix,
                                    const C3DVector3* boxMaximum, const C3DVector3* boxMinimum) {
  if (caster >= m_casterCount) return RESULT_FAILED;
  ShadowCaster* c = &m_pCasters[caster];
  c->object = object;
  c->matrix = matrix;
  c->boxMaximum = boxMaximum != nullptr ? *boxMaximum : kUnboundedMaximum;
  c->boxMinimum = boxMinimum != nullptr ? *boxMinimum : kUnboundedMinimum;
  // Comes before the null check so that passing no object detaches the caster and gives its memory
  // back.
  FreeLists(c);
  if (object == nullptr) return RESULT_OK;
  const uint64_t capacity = static_cast<uint64_t>(kShadowPositionsPerVertex) * object->GetVertexCount();
  if (capacity == 0) return RESULT_OK;
  if (capacity > UINT32_MAX) return RESULT_OUT_OF_MEMORY;
  c->sides = static_cast<C3DVector3*>(MemoryCalloc(capacity, sizeof(C3DVector3), __FILE__, __LINE__));
  c->caps = static_cast<C3DVector3*>(MemoryCalloc(capacity, sizeof(C3DVector3), __FILE__, __LINE__));
  // Both lists or neither: one that was allocated is freed when the other fails, and the capacity
  // stays 0.
  if (c->sides == nullptr || c->caps == nullptr) {
    FreeLists(c);
    return RESULT_OUT_OF_MEMORY;
  }
  // Append tests the capacity alone before it writes, so this is set last, when both lists exist.
  c->capacity = static_cast<uint32_t>(capacity);
  return RESULT_OK;
}

TResult C3DStencilShadow::BuildVolume(uint32_t caster) {
  if (caster >= m_casterCount) return RESULT_FAILED;
  ShadowCaster* c = &m_pCasters[caster];
  if (c->object == nullptr || c->matrix == nullptr) return RESULT_OK;
  // Resetting the counts makes a rebuild replace the old volume. It precedes the vertex limit, so
  // an object that is too large ends with an empty volume, not a stale one.
  c->sideCount = 0;
  c->capCount = 0;
  C3DObject* object = c->object;
  const uint32_t vertexCount = object->GetVertexCount();
  if (vertexCount > kShadowMaxVertices) return RESULT_OK;
  VolumeBuilder builder(m_pWorld, c, vertexCount);
  object->SetMatrixPointer(c->matrix);
  if (Failed(object->Lock())) return RESULT_FAILED;
  const C3DObjectIndex* index = object->GetIndexObject();
  // Without an index object the count is 0, and AddGroup then finds no triangles.
  const uint32_t indexCount = index != nullptr ? index->GetIndexCount() : 0;
  const uint32_t groupCount = object->GetGroupCount();
  for (uint32_t d = 0; d < groupCount; ++d) {
    const DrawGroup* group = object->GetDrawnGroup(d);
    if (group != nullptr) builder.AddGroup(*group, indexCount);
  }
  object->Unlock(0);
  return RESULT_OK;
}

TResult C3DStencilShadow::Draw(uint32_t) { return RESULT_OK; }

void C3DStencilShadow::FreeCasters() {
  // The lists go first, while the array and its count can still be walked.
  Release();
  MemoryFree(m_pCasters, __FILE__, __LINE__);
  m_pCasters = nullptr;
  m_casterCount = 0;
}
