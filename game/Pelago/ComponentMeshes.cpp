/*
 * Small helpers shared by components for filling, deleting and loading their meshes and data. They
 * keep no state of their own; the caller owns the mesh and passes the world where the renderer is
 * needed.
 */
#include "Pelago/ComponentMeshes.h"

#include "ManagedWorld/ManagedWorld.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/QuadGroups.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsStream.h"

// The corners lie evenly around the origin, so a half width of 20 spans -20 to 20. The caller
// locks the mesh around this call.
void SetCentredQuad(C3DObject* mesh, uint32_t quad, float halfWidth, float halfHeight, QuadUV uv, uint32_t color) {
  const uint32_t first = quad * kQuadVertexCount;
  mesh->SetVertex(first, -halfWidth, -halfHeight, 0.0f, color, uv.u0, uv.v0, 0.0f, 0.0f, 0.0f, 0);
  mesh->SetVertex(first + 1, halfWidth, -halfHeight, 0.0f, color, uv.u1, uv.v0, 0.0f, 0.0f, 0.0f, 0);
  mesh->SetVertex(first + 2, -halfWidth, halfHeight, 0.0f, color, uv.u0, uv.v1, 0.0f, 0.0f, 0.0f, 0);
  mesh->SetVertex(first + 3, halfWidth, halfHeight, 0.0f, color, uv.u1, uv.v1, 0.0f, 0.0f, 0.0f, 0);
  SetQuadGroup(mesh, quad);
}

uint8_t TextureKindOf(const CWorldData* world) {
  const auto* managed = dynamic_cast<const CManagedWorld*>(world->world);
  return managed != nullptr ? static_cast<uint8_t>(managed->m_sourceSelector & 0xF) : 0;
}

// The caller's pointer is cleared even without a renderer, so calling again does nothing.
void DeleteMesh(CWorldData* world, C3DObject** mesh) {
  C3DEngine* renderer = RendererOf(world);
  if (*mesh != nullptr && renderer != nullptr) renderer->DeleteObject(*mesh);
  *mesh = nullptr;
}

// Consumes four bytes but keeps the low sixteen bits: 05 00 01 00 gives 5. On failure the index is
// left unchanged.
TResult ReadSoundIndex(CUtilsStream* stream, uint16_t* index) {
  uint8_t bytes[4];
  if (stream == nullptr || !stream->Read(bytes, 1, sizeof bytes)) return RESULT_FAILED;
  *index = static_cast<uint16_t>(ReadLE32(bytes) & 0xFFFF);
  return RESULT_OK;
}
