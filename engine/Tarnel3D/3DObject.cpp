/*
 * Holds the parts of a mesh that do not depend on a vertex format: the texture and material
 * tables, the colour, and the index object with its draw groups. Create sizes the tables and makes
 * the index object through the world's renderer, and Release gives them up again. Index and group
 * calls are passed on to m_pIndex, which can differ from m_pOwnIndex, the one this object made and
 * must delete. The vertex and texture methods here are neutral defaults that do nothing, return
 * zeros or report failure.
 */
#include "Tarnel3D/3DObject.h"

#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObjectIndex.h"
#include "Tarnel3D/3DViewport.h"
#include "Tarnel3D/3DWorld.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsMemory.h"

namespace {

constexpr uint32_t kIndexCountLimit16 = 0xFFFF;

// The index size a new index object gets: the flags decide first, then the index count.
uint32_t IndexSizeCode(uint32_t kindFlags, uint32_t indices) {
  // The 16-bit flag wins if both are set, which is why Create clears it when it asks for 32 bits.
  // Without flags, 65535 indices still get the 16-bit size and 65536 get the 32-bit one.
  if ((kindFlags & kObjectIndex16) != 0) return kIndexSize16;
  if ((kindFlags & kObjectIndex32) != 0) return kIndexSize32;
  return indices <= kIndexCountLimit16 ? kIndexSize16 : kIndexSize32;
}

}  // namespace

C3DObject::C3DObject(CWorldData* world) : C3DTransform(world) {
  m_matrix = C3DMatrix{};
  m_pMatrix = nullptr;
}

// Only plain memory is freed here. The own index object and the group textures are given back by
// Release, which needs the renderer for the index.
C3DObject::~C3DObject() {
  MemoryFree(m_ppTextures, __FILE__, __LINE__);
  MemoryFree(m_pMaterials, __FILE__, __LINE__);
  MemoryFree(m_pName, __FILE__, __LINE__);
}

// The world must be set by now, since SetPointSize reads its limits, and so must m_renderFlags,
// which decides the constant colour flag.
TResult C3DObject::Init() {
  SetPointSize(1.0f);
  *UseOwnMatrix() = kIdentityMatrix;
  if ((m_renderFlags & kRenderConstantColor) != 0) m_kindFlags |= kObjectConstantColor;
  return RESULT_OK;
}

// The order matters: m_pIndex is dropped before the object it may point to is deleted, and
// m_groupCount is zeroed last because releasing the textures loops over it. If the index cannot be
// deleted, the tables and the count stay as they were, so the call can be repeated.
TResult C3DObject::Release() {
  m_pIndex = nullptr;
  if (Failed(DeleteOwnIndex())) return RESULT_FAILED;
  ReleaseAllGroupTextures();
  MemoryFree(m_ppTextures, __FILE__, __LINE__);
  MemoryFree(m_pMaterials, __FILE__, __LINE__);
  m_ppTextures = nullptr;
  m_pMaterials = nullptr;
  m_groupCount = 0;
  *UseOwnMatrix() = kIdentityMatrix;
  return RESULT_OK;
}

// Replaces the tables and the own index object, and can be called again on a mesh that already has
// them. A failure can leave the work half done: if the new tables cannot be allocated the old ones
// stay, but if a later step fails the new tables are already in place and m_vertexCount still has
// its old value.
TResult C3DObject::Create(uint32_t groups, uint32_t vertices, uint32_t indices) {
  // More than 65535 vertices force 32-bit indices even if 16-bit ones were asked for. The changed
  // flag stays set, so a later Create with fewer vertices also gets 32 bits.
  if (vertices > kIndexCountLimit16) m_kindFlags = (m_kindFlags & ~kObjectIndex16) | kObjectIndex32;
  // The old groups' textures go first, so a re-created mesh keeps no references to them.
  ReleaseAllGroupTextures();
  const uint64_t slots = uint64_t{kTextureStages} * groups;
  auto* textures = static_cast<C3DTexture**>(MemoryCalloc(slots, sizeof(C3DTexture*), __FILE__, __LINE__));
  auto* materials = static_cast<MeshMaterial*>(MemoryCalloc(groups, sizeof(MeshMaterial), __FILE__, __LINE__));
  // Both tables must exist before either old one is freed, so the members never point to a
  // mismatched pair.
  if (textures == nullptr || materials == nullptr) {
    MemoryFree(textures, __FILE__, __LINE__);
    MemoryFree(materials, __FILE__, __LINE__);
    return RESULT_FAILED;
  }
  for (uint32_t group = 0; group < groups; ++group) materials[group] = kDefaultMaterial;
  MemoryFree(m_ppTextures, __FILE__, __LINE__);
  MemoryFree(m_pMaterials, __FILE__, __LINE__);
  m_ppTextures = textures;
  m_pMaterials = materials;
  m_groupCount = groups;

  // Without this m_pIndex would be left pointing to the deleted index object. An index that is not
  // the own one is kept until the new one is ready.
  if (m_pIndex == m_pOwnIndex) m_pIndex = nullptr;
  if (Failed(DeleteOwnIndex())) return RESULT_FAILED;
  C3DEngine* renderer = Renderer();
  if (renderer == nullptr) return RESULT_FAILED;
  C3DObjectIndex* index = renderer->CreateObjectIndex(indices, IndexSizeCode(m_kindFlags, indices));
  if (index == nullptr) return RESULT_FAILED;
  // Stored before Allocate, so that if Allocate fails the index object still has an owner and the
  // next DeleteOwnIndex removes it.
  m_pOwnIndex = index;
  m_pIndex = index;
  if (Failed(index->Allocate(groups, indices))) return RESULT_FAILED;
  m_vertexCount = vertices;
  return RESULT_OK;
}

// The pointer is cleared only after the renderer has deleted the object, so a failed call can be
// tried again. m_pIndex is not touched: callers must see to it themselves.
TResult C3DObject::DeleteOwnIndex() {
  if (m_pOwnIndex == nullptr) return RESULT_OK;
  C3DEngine* renderer = Renderer();
  if (renderer == nullptr || Failed(renderer->DeleteObjectIndex(m_pOwnIndex))) return RESULT_FAILED;
  m_pOwnIndex = nullptr;
  return RESULT_OK;
}

void C3DObject::ReleaseAllGroupTextures() {
  for (uint32_t group = 0; group < m_groupCount; ++group) {
    for (uint32_t stage = 0; stage < kTextureStages; ++stage) ReleaseGroupTexture(group, stage);
  }
}

C3DEngine* C3DObject::Renderer() const {
  return RendererOf(m_pWorld);
}

// The table is laid out group by group: group 2, stage 1 is slot 2 x kTextureStages + 1. The
// pointer is good only until Create or Release replaces the table.
C3DTexture** C3DObject::TextureSlot(uint32_t group, uint32_t stage) const {
  if (m_ppTextures == nullptr || group >= m_groupCount || stage >= kTextureStages) return nullptr;
  return &m_ppTextures[uint64_t{group} * kTextureStages + stage];
}

MeshMaterial* C3DObject::GetMaterial(uint32_t group) const {
  return m_pMaterials != nullptr && group < m_groupCount ? &m_pMaterials[group] : nullptr;
}

// Goes through the whole table because one texture can sit in several slots. It only clears the
// pointers and releases nothing, which suits a texture that is about to disappear.
void C3DObject::ForgetTexture(const C3DTexture* texture) {
  if (m_ppTextures == nullptr) return;
  const uint64_t slots = uint64_t{kTextureStages} * m_groupCount;
  for (uint64_t slot = 0; slot < slots; ++slot) {
    if (m_ppTextures[slot] == texture) m_ppTextures[slot] = nullptr;
  }
}

uint32_t C3DObject::SetTexture(C3DTexture* texture, uint32_t stage) {
  (void)texture, (void)stage;
  return 0;
}

void C3DObject::SetGroupTexture(C3DTexture* texture, uint32_t group, uint32_t stage) {
  (void)texture, (void)group, (void)stage;
}

// Replaces the top byte and keeps the rest: alpha 0xFF turns 0x80112233 into 0xFF112233.
void C3DObject::SetAlpha(uint8_t alpha) { m_color = (uint32_t{alpha} << 24) | (m_color & 0xFFFFFF); }

void C3DObject::SetColor(uint32_t color) { m_color = color; }

// Only the viewport's projection is applied here; the object's own matrix plays no part.
void C3DObject::ApplyTransform() {
  C3DEngine* renderer = Renderer();
  if (renderer != nullptr && renderer->GetViewport() != nullptr) renderer->GetViewport()->ApplyProjection();
}

// Looks at the own index object, not at m_pIndex. Without one, the element size is set to 0 along
// with the null result.
void* C3DObject::GetIndexBuffer(uint8_t* elementSize) {
  if (m_pOwnIndex != nullptr) return m_pOwnIndex->GetIndexBuffer(elementSize);
  if (elementSize != nullptr) *elementSize = 0;
  return nullptr;
}

void* C3DObject::GetVertexBuffer(uint8_t* vertexSize) {
  if (vertexSize != nullptr) *vertexSize = 0;
  return nullptr;
}

TResult C3DObject::Lock() {
  if (m_pIndex != nullptr) m_pIndex->Lock();
  return RESULT_OK;
}

void C3DObject::SetIndex(uint32_t position, uint32_t value) {
  if (m_pIndex != nullptr) m_pIndex->SetIndex(position, value);
}

// kNoIndex tells a missing index object apart from a stored value of 0.
uint32_t C3DObject::GetIndex(uint32_t position) {
  return m_pIndex != nullptr ? m_pIndex->GetIndex(position) : kNoIndex;
}

void C3DObject::SetVertex(uint32_t vertex, float x, float y, float z, uint32_t diffuse, float u, float v, float nx,
                          float ny, float nz, uint32_t specular) {
  (void)vertex, (void)x, (void)y, (void)z, (void)diffuse, (void)u, (void)v, (void)nx, (void)ny, (void)nz,
      (void)specular;
}

void C3DObject::SetVertexPosition(uint32_t vertex, float x, float y, float z) { (void)vertex, (void)x, (void)y, (void)z; }

void C3DObject::SetVertexUV(uint32_t vertex, float u, float v) { (void)vertex, (void)u, (void)v; }

void C3DObject::SetVertexUV2(uint32_t vertex, float u, float v) { (void)vertex, (void)u, (void)v; }

void C3DObject::SetVertexNormal(uint32_t vertex, float x, float y, float z) { (void)vertex, (void)x, (void)y, (void)z; }

void C3DObject::SetVertexColor(uint32_t vertex, uint32_t color) { (void)vertex, (void)color; }

void C3DObject::SetVertexSpecular(uint32_t vertex, uint32_t specular) { (void)vertex, (void)specular; }

// Leaves the outputs unwritten, unlike the single getters below, which store zeros; a caller must
// not read them without setting them first.
void C3DObject::GetVertex(uint32_t vertex, C3DVector3* position, uint32_t* diffuse, C3DVector2* uv,
                          C3DVector3* normal, uint32_t* specular) {
  (void)vertex, (void)position, (void)diffuse, (void)uv, (void)normal, (void)specular;
}

void C3DObject::GetVertexPosition(C3DVector3* out, uint32_t vertex) {
  (void)vertex;
  *out = C3DVector3(0.0f, 0.0f, 0.0f);
}

void C3DObject::GetVertexUV(C3DVector2* out, uint32_t vertex) {
  (void)vertex;
  *out = C3DVector2{0.0f, 0.0f};
}

void C3DObject::GetVertexUV2(C3DVector2* out, uint32_t vertex) {
  (void)vertex;
  *out = C3DVector2{0.0f, 0.0f};
}

void C3DObject::GetVertexNormal(C3DVector3* out, uint32_t vertex) {
  (void)vertex;
  *out = C3DVector3(0.0f, 0.0f, 0.0f);
}

uint32_t C3DObject::GetVertexColor(uint32_t vertex) { return ReturnZeroArg(vertex); }

uint32_t C3DObject::GetVertexSpecular(uint32_t vertex) { return ReturnZeroArg(vertex); }

DrawGroup* C3DObject::IndexGroup(uint32_t group) const {
  return m_pIndex != nullptr ? m_pIndex->GetGroup(group) : nullptr;
}

// The record at a position names, by its id, the group to draw there: if record 0 has id 2, group
// 2 is drawn first. An id that is negative or that the index object has no group for gives -1.
int32_t C3DObject::GetDrawnGroupNumber(uint32_t position) const {
  const DrawGroup* record = IndexGroup(position);
  if (record == nullptr || record->id < 0 || IndexGroup(static_cast<uint32_t>(record->id)) == nullptr) return -1;
  return record->id;
}

const DrawGroup* C3DObject::GetDrawnGroup(uint32_t position) const {
  const int32_t number = GetDrawnGroupNumber(position);
  return number < 0 ? nullptr : IndexGroup(static_cast<uint32_t>(number));
}

void C3DObject::GetGroup(uint32_t group, DrawGroup* out) {
  GetGroupFields(group, &out->baseVertex, &out->vertexCount, &out->firstIndex, &out->indexCount,
                 &out->primitiveCount, &out->primitiveKind, &out->cullMode, &out->id);
}

int32_t C3DObject::GetGroupFields(uint32_t group, uint32_t* baseVertex, uint32_t* vertexCount, uint32_t* firstIndex,
                                  uint32_t* indexCount, uint32_t* primitiveCount, int32_t* primitiveKind,
                                  int32_t* cullMode, int32_t* id) {
  // With no index object the outputs stay unwritten, which holds for GetGroup as well.
  if (m_pIndex == nullptr) return static_cast<int32_t>(group);
  return m_pIndex->GetGroupFields(group, baseVertex, vertexCount, firstIndex, indexCount, primitiveCount,
                                  primitiveKind, cullMode, id, nullptr);
}

TResult C3DObject::Unlock(uint32_t commit) { return ReturnZeroArg(commit); }

// The count returned is that of the groups gone through, even when there is no index object and
// nothing was changed.
uint32_t C3DObject::SetPrimitiveType(int32_t kind) {
  for (uint32_t group = 0; group < m_groupCount; ++group) SetGroupPrimitiveType(group, kind);
  return m_groupCount;
}

void C3DObject::SetGroupPrimitiveType(uint32_t group, int32_t kind) {
  DrawGroup* record = IndexGroup(group);
  if (record != nullptr) record->primitiveKind = kind;
}

// Returns -1 when the group has no record, so -1 must not serve as a primitive kind.
int32_t C3DObject::GetGroupPrimitiveType(uint32_t group) {
  const DrawGroup* record = IndexGroup(group);
  return record != nullptr ? record->primitiveKind : -1;
}

uint32_t C3DObject::SetCullMode(int32_t mode) {
  for (uint32_t group = 0; group < m_groupCount; ++group) SetGroupCullMode(group, mode);
  return m_groupCount;
}

void C3DObject::SetGroupCullMode(uint32_t group, int32_t mode) {
  DrawGroup* record = IndexGroup(group);
  if (record != nullptr) record->cullMode = mode;
}

int32_t C3DObject::GetGroupCullMode(uint32_t group) {
  const DrawGroup* record = IndexGroup(group);
  return record != nullptr ? record->cullMode : -1;
}

void C3DObject::SetPointSize(float fraction) {
  m_pointSize = (m_pWorld->pointSizeMax - m_pWorld->pointSizeMin) * fraction;
}

TResult C3DObject::MakeTextureFromAddress(uint32_t, uint32_t, const uint8_t*, uint32_t, uint32_t, const char16_t*) {
  return RESULT_FAILED;
}

TResult C3DObject::MakeOneTextureFromAddress(uint32_t, uint32_t, const uint8_t*, uint32_t, int32_t, uint32_t,
                                             const char16_t*) {
  return RESULT_FAILED;
}

TResult C3DObject::LoadTextureFromPacker(uint32_t, uint32_t, PackerEntry*, uint32_t) { return RESULT_FAILED; }

TResult C3DObject::LoadOneTextureFromPacker(uint32_t, uint32_t, PackerEntry*, int32_t, uint32_t) {
  return RESULT_FAILED;
}

TResult C3DObject::LoadTextureFromFile(uint32_t, uint32_t, const char16_t*, uint32_t) { return RESULT_FAILED; }

TResult C3DObject::LoadOneTextureFromFile(uint32_t, uint32_t, const char16_t*, int32_t, uint32_t) {
  return RESULT_FAILED;
}

TResult C3DObject::SaveTextureToFile(const char16_t*) { return RESULT_FAILED; }

C3DTexture* C3DObject::GetGroupTexture(uint32_t, uint32_t) { return nullptr; }

TResult C3DObject::ReleaseTextures(uint32_t) { return RESULT_OK; }

// Reports success though it holds nothing to release, so ReleaseAllGroupTextures can run over any
// group.
TResult C3DObject::ReleaseGroupTexture(uint32_t, uint32_t) { return RESULT_OK; }

TResult C3DObject::MakePrimitive(uint32_t, void*) { return RESULT_FAILED; }

TResult C3DObject::MakeFromObjects(C3DObject* const*, uint32_t, const char16_t*) { return RESULT_FAILED; }

TResult C3DObject::MakeNormalsLines(C3DObject* const*, uint32_t, float, uint32_t) { return RESULT_FAILED; }

TResult C3DObject::MakeTextureAtlas(const char16_t*, const char16_t*, const uint32_t*, uint16_t, uint16_t) {
  return RESULT_FAILED;
}

TResult C3DObject::BuildRenderStates() { return RESULT_FAILED; }

uint32_t C3DObject::SetIndicesSequential() { return m_pIndex != nullptr ? m_pIndex->SetIndicesSequential() : 0; }

// Without an index object the result is the position just after the range, so a caller placing
// ranges in a row can go on counting: first 6 and count 3 give 9.
uint32_t C3DObject::SetIndicesRange(uint32_t first, uint32_t count) {
  return m_pIndex != nullptr ? m_pIndex->SetIndicesRange(first, count) : first + count;
}

// Dropped without notice while there is no index object, so groups have to be set after Create.
void C3DObject::SetGroup(uint32_t group, uint32_t baseVertex, uint32_t vertexCount, uint32_t firstIndex,
                         uint32_t indexCount, uint32_t primitiveCount, int32_t primitiveKind, int32_t cullMode,
                         int32_t id) {
  if (m_pIndex == nullptr) return;
  m_pIndex->SetGroup(group, baseVertex, vertexCount, firstIndex, indexCount, primitiveCount, primitiveKind, cullMode,
                     id);
}
