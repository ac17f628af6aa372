// The hit test every click on a scene element goes through.
#include "Pelago/GameData.h"
#include "Pelago/ScreenLayeredBase.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DObjectIndex.h"

// Picks the matrix that places the element's triangles, then moves the click the opposite way by
// the element's offset, so the mesh itself never has to move. Without game data it returns null
// and leaves the point unset, which IntersectMesh refuses before it reads the point. A tooltip
// screen reads m_pCollision here, so the caller must have checked that pointer.
const C3DMatrix* CScreenLayeredBase::HitMatrix(const ScreenElement& element, float x, float y,
                                               C3DVector3* point) const {
  const CGameData* game = GetGameData(m_pWorld);
  if (game == nullptr) return nullptr;
  const float ox = game->ParallaxOffset[0] * element.parallax.x + element.hitOffset.x;
  const float oy = game->ParallaxOffset[1] * element.parallax.y + element.hitOffset.y;
  float dx = ox;
  float dy = oy;
  const C3DMatrix* matrix;
  if ((m_TypeCode & kScreenTooltipBit) != 0) {
    matrix = m_pCollision->GetMatrix();
  } else if ((element.flags & kElementInterface) != 0) {
    matrix = &game->CentredCoverMatrix;
  } else {
    // A scene element's offset goes through the scene's rotation and zoom, not its pan.
    matrix = &game->SceneMatrix;
    // Subtracting the matrix's translation from the moved offset leaves only its rotation and
    // zoom. With zoom 2, no rotation and a pan of 100, an offset of 10 becomes 120, and 120 - 100
    // gives a dx of 20.
    C3DVector3 moved;
    C3DVector3 translation;
    m_pWorld->math->TransformPointXYZ(&moved, ox, oy, element.hitOffset.z, matrix);
    m_pWorld->math->GetTranslation(&translation, matrix);
    dx = moved.x - translation.x;
    dy = moved.y - translation.y;
  }
  *point = C3DVector3(x - dx, y - dy, 1.0f);
  return matrix;
}

// The element number doubles as the draw group number in both meshes. The collision mesh alone
// decides the result; the model is asked only for texture coordinates, so RESULT_OK can come back
// with outU and outV untouched when the ray misses the model.
TResult CScreenLayeredBase::HitTestElement(uint32_t element, float x, float y, float* outU, float* outV) {
  if (element >= m_ElementCount || m_pCollision == nullptr) return RESULT_FAILED;
  C3DVector3 point;
  const C3DMatrix* matrix = HitMatrix(m_pElements[element], x, y, &point);
  if (Failed(IntersectMesh(m_pCollision, matrix, element, point, nullptr, nullptr))) return RESULT_FAILED;
  if (outU != nullptr && outV != nullptr) IntersectMesh(m_pModel, matrix, element, point, outU, outV);
  return RESULT_OK;
}

// Both ends of the click must hit the same element, so a press that slides off before release does
// not count.
TResult CScreenLayeredBase::HitTestClick(uint32_t element, float pressX, float pressY, float releaseX,
                                         float releaseY) {
  if (Failed(HitTestElement(element, pressX, pressY, nullptr, nullptr))) return RESULT_FAILED;
  return HitTestElement(element, releaseX, releaseY, nullptr, nullptr);
}

// Moves each triangle of the group through the matrix and shoots a ray from the point along
// negative z. The first hit in index order ends the search, which need not be the nearest one.
TResult CScreenLayeredBase::IntersectMesh(C3DObject* mesh, const C3DMatrix* matrix, uint32_t group,
                                          const C3DVector3& point, float* outU, float* outV) {
  if (mesh == nullptr || matrix == nullptr || group >= mesh->GetGroupCount()) return RESULT_FAILED;
  C3DObjectIndex* index = mesh->GetIndexObject();
  const DrawGroup* record = index != nullptr ? index->GetGroup(group) : nullptr;
  if (record == nullptr) return RESULT_FAILED;
  C3DMath* math = m_pWorld->math;
  const C3DVector3 direction(0.0f, 0.0f, -1.0f);
  // Whole triangles only, and none past the mesh's indices.
  const uint64_t groupEnd = uint64_t{record->firstIndex} + record->indexCount;
  const uint64_t end = groupEnd < index->GetIndexCount() ? groupEnd : index->GetIndexCount();
  TResult result = RESULT_FAILED;
  mesh->Lock();
  // With firstIndex 6, indexCount 8 and 12 indices in the mesh, end is 12, so the triangles at 6
  // and 9 are tested and the loop stops before 12.
  for (uint64_t at = record->firstIndex; at + 3 <= end && Failed(result); at += 3) {
    uint32_t vertices[3];
    C3DVector3 corners[3];
    bool inside = true;
    for (uint32_t c = 0; c < 3 && inside; ++c) {
      // The sum is made in 64 bits so that a large base vertex cannot wrap round to a valid
      // number. A vertex beyond the mesh skips its whole triangle.
      const uint64_t vertex = uint64_t{record->baseVertex} + mesh->GetIndex(static_cast<uint32_t>(at + c));
      inside = vertex < mesh->GetVertexCount();
      vertices[c] = static_cast<uint32_t>(vertex);
      C3DVector3 position;
      if (inside) mesh->GetVertexPosition(&position, vertices[c]);
      if (inside) math->TransformPointXYZ(&corners[c], position.x, position.y, position.z, matrix);
    }
    float a = 0.0f;
    float b = 0.0f;
    // A return of 0 is a miss. The test of inside comes first because a skipped triangle has
    // corners that were never filled.
    if (!inside || math->RayTriangleIntersect(&point, &direction, &corners[0], &corners[1], &corners[2], &a, &b) == 0.0f) {
      continue;
    }
    if (outU != nullptr && outV != nullptr) {
      C3DVector2 uv[3];
      // a and b weigh the second and third corners: with u values 0, 1 and 0, a = 0.25 and b = 0.5
      // give 0.25.
      for (uint32_t c = 0; c < 3; ++c) mesh->GetVertexUV(&uv[c], vertices[c]);
      *outU = uv[0].x + (uv[1].x - uv[0].x) * a + (uv[2].x - uv[0].x) * b;
      *outV = uv[0].y + (uv[1].y - uv[0].y) * a + (uv[2].y - uv[0].y) * b;
    }
    result = RESULT_OK;
  }
  mesh->Unlock(0);
  return result;
}
