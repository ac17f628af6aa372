// Merging meshes into one, and the lines that show their normals.
#include <cstdint>

#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DObjectIndex.h"
#include "Tarnel3D/3DObjectPrivate.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsFormat.h"

namespace {

// Both flags are cleared together before Create, so a request for normals left from the old mesh
// does not carry over to one whose vertices are written here in full.
constexpr uint32_t kNormalsPending = kObjectNormalsPending | kObjectSmoothNormalsPending;
constexpr size_t kPathUnits = 260;

// A null array passes only with a count of 0. Both builders ask this before Release, so a bad list
// leaves the present mesh untouched.
bool AllPresent(C3DObject* const* objects, uint32_t count) {
  if (count != 0 && objects == nullptr) return false;
  for (uint32_t i = 0; i < count; ++i) {
    if (objects[i] == nullptr) return false;
  }
  return true;
}

uint32_t IndexCountOf(const C3DObject* object) {
  return object->GetIndexObject() != nullptr ? object->GetIndexObject()->GetIndexCount() : 0;
}

// A vertex of a source: the fields its layout lacks stay zero.
struct VertexCopy {
  C3DVector3 position{0.0f, 0.0f, 0.0f};
  uint32_t diffuse = 0;
  C3DVector2 uv{0.0f, 0.0f};
  C3DVector3 normal{0.0f, 0.0f, 0.0f};
  uint32_t specular = 0;
};

}  // namespace

// Walks the sources three times in the same order, for indices, vertices and groups, so that the
// running offsets of the last walk match where the first two put the data. The old mesh is already
// released when the totals are checked, so a failure from there on does not bring it back.
TResult C3DObjectPrivate::MakeFromObjects(C3DObject* const* objects, uint32_t count, const char16_t* folder) {
  if (!AllPresent(objects, count) || Failed(Release())) return RESULT_FAILED;
  uint64_t groups = 0, vertices = 0, indices = 0;
  for (uint32_t i = 0; i < count; ++i) {
    groups += objects[i]->GetGroupCount();
    vertices += objects[i]->GetVertexCount();
    indices += IndexCountOf(objects[i]);
  }
  // The totals are summed in 64 bits because several 32-bit counts can pass UINT32_MAX together;
  // only a sum that fits is narrowed for Create.
  if (groups > UINT32_MAX || vertices > UINT32_MAX || indices > UINT32_MAX) return RESULT_FAILED;
  m_kindFlags &= ~kNormalsPending;
  if (Failed(Create(static_cast<uint32_t>(groups), static_cast<uint32_t>(vertices), static_cast<uint32_t>(indices)))) {
    return RESULT_FAILED;
  }
  Lock();

  uint32_t position = 0;
  for (uint32_t i = 0; i < count; ++i) {
    C3DObject* source = objects[i];
    source->Lock();
    const uint32_t sourceIndices = IndexCountOf(source);
    // Index values are copied unchanged, as they count from their group's base vertex, and that
    // base is what gets shifted below.
    for (uint32_t p = 0; p < sourceIndices; ++p) SetIndex(position++, source->GetIndex(p));
    source->Unlock(0);
  }

  C3DMath* math = m_pWorld->math;
  uint32_t next = 0;
  for (uint32_t i = 0; i < count; ++i) {
    C3DObject* source = objects[i];
    source->Lock();
    for (uint32_t k = 0; k < source->GetVertexCount(); ++k) {
      // A fresh copy for each vertex keeps a field that this source lacks from inheriting the
      // value of the vertex before.
      VertexCopy v;
      source->GetVertex(k, &v.position, &v.diffuse, &v.uv, &v.normal, &v.specular);
      C3DVector3 p;
      // Each position goes through its source's matrix, so sources placed apart keep their places
      // within the single mesh.
      math->TransformPointXYZ(&p, v.position.x, v.position.y, v.position.z, source->GetMatrix());
      SetVertex(next++, p.x, p.y, p.z, v.diffuse, v.uv.x, v.uv.y, v.normal.x, v.normal.y, v.normal.z, v.specular);
    }
    source->Unlock(0);
  }

  TResult result = RESULT_OK;
  uint32_t merged = 0, vertexOffset = 0, indexOffset = 0;
  for (uint32_t i = 0; i < count; ++i) {
    C3DObject* source = objects[i];
    for (uint32_t g = 0; g < source->GetGroupCount(); ++g, ++merged) {
      DrawGroup record{};
      source->GetGroup(g, &record);
      // If the first source has 4 vertices and 6 indices, a group of the second with base vertex 0
      // and first index 0 becomes base vertex 4 and first index 6. The cull mode also takes in the
      // source object's render flags.
      SetGroup(merged, record.baseVertex + vertexOffset, record.vertexCount, record.firstIndex + indexOffset,
               record.indexCount, record.primitiveCount, record.primitiveKind,
               BuilderCullMode(source->GetRenderFlags(), record.cullMode), static_cast<int32_t>(merged));
      for (uint32_t stage = 0; stage < kTextureStages; ++stage) {
        C3DTexture* texture = source->GetGroupTexture(g, stage);
        // Without a folder the source's own texture is set, null included. With one, each texture
        // is loaded again from the folder followed by its name.
        if (folder == nullptr) {
          SetGroupTexture(texture, merged, stage);
          continue;
        }
        if (texture == nullptr) continue;
        char16_t path[kPathUnits];
        const bool named = texture->GetName() != nullptr &&
                           StringPrintf(path, kPathUnits, u"%s%s", folder, texture->GetName()) >= 0;
        if (!named || Failed(LoadOneTextureFromFile(texture->GetFlags(), texture->GetKey(), path,
                                                    static_cast<int32_t>(merged), stage))) {
          // A texture that has no name or does not load only marks the result as failed; the loop
          // goes on, so the geometry is still completed and unlocked.
          result = RESULT_FAILED;
        }
      }
    }
    // The offsets move on only after all groups of a source, since its groups share one vertex
    // range and one index range.
    vertexOffset += source->GetVertexCount();
    indexOffset += IndexCountOf(source);
  }
  Unlock(1);
  return result;
}

// Draws one line for each source vertex, as two vertices of its own: 3 source vertices give 6
// vertices, 6 sequential indices and 3 lines in a single group.
TResult C3DObjectPrivate::MakeNormalsLines(C3DObject* const* objects, uint32_t count, float length, uint32_t color) {
  if (!AllPresent(objects, count) || Failed(Release())) return RESULT_FAILED;
  uint64_t total = 0;
  for (uint32_t i = 0; i < count; ++i) total += objects[i]->GetVertexCount();
  if (2 * total > UINT32_MAX) return RESULT_FAILED;
  const uint32_t lines = static_cast<uint32_t>(2 * total);
  m_kindFlags &= ~kNormalsPending;
  if (Failed(Create(1, lines, lines))) return RESULT_FAILED;
  Lock();
  SetIndicesSequential();
  C3DMath* math = m_pWorld->math;
  uint32_t next = 0;
  for (uint32_t i = 0; i < count; ++i) {
    C3DObject* source = objects[i];
    source->Lock();
    for (uint32_t k = 0; k < source->GetVertexCount(); ++k) {
      VertexCopy v;
      source->GetVertex(k, &v.position, nullptr, nullptr, &v.normal, nullptr);
      C3DVector3 p;
      math->TransformPointXYZ(&p, v.position.x, v.position.y, v.position.z, source->GetMatrix());
      SetVertex(next, p.x, p.y, p.z, color, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
      // The far end is the transformed position plus length times the stored normal: position (1,
      // 0, 0), normal (0, 1, 0) and length 2 end at (1, 2, 0).
      SetVertex(next + 1, p.x + length * v.normal.x, p.y + length * v.normal.y, p.z + length * v.normal.z, color,
                0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
      next += 2;
    }
    source->Unlock(0);
  }
  SetGroup(0, 0, lines, 0, lines, lines / 2, kPrimitiveLineList, kCullNone, 0);
  Unlock(1);
  return RESULT_OK;
}
