/*
 * Turns the draw calls of a mesh into log lines and counts how its locks are used. Render and
 * RenderGeometry walk the drawn positions, while RenderGroup and RenderGroupGeometry take a group
 * number; both ways end in DrawGroupPrimitives, which fetches the record from the index object,
 * readies it and calls DrawPrimitives. The layout template puts a vertex array beneath the setters
 * and getters, which reach it through At, where the access is noted. GetVertexBuffer hands out the
 * array itself, so accesses through that pointer are not counted.
 */
#pragma once
// A mesh of the recording renderer. Drawing is logged as the device would receive it
// ("Object.Render", then per drawn record "Object.DrawPrimitives(group,first,count,kind,cull)"),
// and so are Lock, Unlock and the render states. The lock depth is tracked, so a test can tell an
// unbalanced or nested bracket and any vertex access outside one. RecordingObjectLayout adds the
// vertex storage of one layout.
#include <string>
#include <type_traits>

#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObjectIndex.h"
#include "Tarnel3D/3DObjectPrivate.h"
#include "Tarnel3D/3DVertexLayouts.h"
#include "Tarnel3D/3DViewport.h"
#include "Tarnel3D/3DWorld.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsMemory.h"
#include "support/RecordingScript.h"

namespace test {

class RecordingObject : public C3DObjectPrivate {
 public:
  explicit RecordingObject(CWorldData* world) : C3DObjectPrivate(world) {}
  ~RecordingObject() override { Record("Object.Delete"); }

  TResult Init() override {
    Record("Object.Init");
    const TResult result = C3DObjectPrivate::Init();
    // A failure of the base wins over the scripted answer: the script can turn a success into a
    // failure, but not the reverse.
    return Failed(result) ? result : Script().objectInit;
  }
  TResult Release() override {
    Record("Object.Release");
    return C3DObjectPrivate::Release();
  }
  TResult RestoreDeviceObjects(uint32_t) override {
    Record("Object.RestoreDevice");
    return Script().restoreDevice;
  }
  TResult ReleaseDeviceObjects(uint32_t) override {
    Record("Object.ReleaseDevice");
    return Script().releaseDevice;
  }

  void Render() override {
    Record("Object.Render");
    for (uint32_t position = 0; position < m_groupCount; ++position) DrawDrawnGroup(position);
  }
  void RenderGroup(uint32_t group) override {
    Record("Object.RenderGroup(" + std::to_string(group) + ")");
    // Copied by value, so a later change of the mesh's matrix does not alter what a test reads.
    // RenderGroupGeometry leaves the copy as it was.
    drawnMatrix = *GetMatrix();
    DrawGroupPrimitives(group);
  }
  void RenderGeometry() override {
    Record("Object.RenderGeometry");
    for (uint32_t position = 0; position < m_groupCount; ++position) DrawDrawnGroup(position);
  }
  void RenderGroupGeometry(uint32_t group) override {
    Record("Object.RenderGroupGeometry(" + std::to_string(group) + ")");
    DrawGroupPrimitives(group);
  }
  void Refresh() override { Record("Object.Refresh"); }
  void BeginGroup(uint32_t group) override { Record("Object.BeginGroup(" + std::to_string(group) + ")"); }
  void DrawGroupPrimitives(uint32_t group) override {
    const DrawGroup* record = m_pIndex != nullptr ? m_pIndex->GetGroup(group) : nullptr;
    // Without an index object, or without a record for this number, nothing is drawn and no
    // DrawPrimitives line appears.
    if (record == nullptr) return;
    // The index is readied first, so with a recording index its ApplyGroup line stands before the
    // DrawPrimitives line of the same group.
    m_pIndex->ApplyGroup(record);
    DrawPrimitives(group, record->firstIndex, record->primitiveCount, record->primitiveKind, record->cullMode);
  }
  void DrawPrimitives(uint32_t group, uint32_t first, uint32_t count, int32_t kind, int32_t cull) override {
    Record("Object.DrawPrimitives(" + std::to_string(group) + "," + std::to_string(first) + "," +
           std::to_string(count) + "," + std::to_string(kind) + "," + std::to_string(cull) + ")");
  }
  void EndRender() override { Record("Object.EndRender"); }
  TResult BuildRenderStates() override {
    Record("Object.BuildRenderStates");
    return RESULT_OK;
  }
  void ApplyRenderStates() override { Record("Object.ApplyRenderStates"); }

  TResult Lock() override {
    Record("Object.Lock");
    // The depth rises before the base call, whatever that call answers. Lock, Lock, Unlock, Unlock
    // gives the depths 1, 2, 1, 0 and leaves the deepest at 2, so a value above 1 shows nesting.
    if (++m_lockDepth > m_deepestLock) m_deepestLock = m_lockDepth;
    return C3DObjectPrivate::Lock();
  }
  TResult Unlock(uint32_t commit) override {
    Record("Object.Unlock(" + std::to_string(commit) + ")");
    const TResult result = C3DObjectPrivate::Unlock(commit);
    // The index receives the same commit value after the mesh. Its answer is dropped; the caller
    // sees the base's result alone.
    if (m_pIndex != nullptr) m_pIndex->Unlock(commit);
    // Tested before the decrement, so that an Unlock at depth 0 is counted and the depth never
    // goes below zero. Lock, Unlock, Unlock ends at depth 0 with one unbalanced unlock, and the
    // next Lock starts at 1 again.
    if (m_lockDepth == 0) ++m_unbalancedUnlocks;
    if (m_lockDepth > 0) --m_lockDepth;
    return result;
  }

  // The matrix in use at the last RenderGroup.
  C3DMatrix drawnMatrix = {};

  int LockDepth() const { return m_lockDepth; }
  int DeepestLock() const { return m_deepestLock; }
  int UnbalancedUnlocks() const { return m_unbalancedUnlocks; }
  // Vertex reads and writes made while the mesh was not locked.
  int UnlockedAccesses() const { return m_unlockedAccesses; }

 protected:
  void NoteAccess() {
    if (m_lockDepth == 0) ++m_unlockedAccesses;
  }

 private:
  void DrawDrawnGroup(uint32_t position) {
    // A position is translated to a group number here, and a negative number means that the
    // position draws nothing. The test has to come before the cast, which would turn -1 into a
    // huge unsigned group.
    const int32_t number = GetDrawnGroupNumber(position);
    if (number >= 0) DrawGroupPrimitives(static_cast<uint32_t>(number));
  }

  int m_lockDepth = 0;
  int m_deepestLock = 0;
  int m_unbalancedUnlocks = 0;
  int m_unlockedAccesses = 0;
};

// The vertex storage of one layout, zero-filled by every Create; access past the vertex count is
// ignored (setters) or reads zeros (getters).
template <typename Vertex>
class RecordingObjectLayout : public RecordingObject {
 public:
  explicit RecordingObjectLayout(CWorldData* world) : RecordingObject(world) {}
  // Release is not overridden in this class, so the array stays until the next successful base
  // Create or the destructor.
  ~RecordingObjectLayout() override { MemoryFree(m_pVertices, __FILE__, __LINE__); }

  TResult Create(uint32_t groups, uint32_t vertices, uint32_t indices) override {
    // The base runs first because the array below is sized by its m_vertexCount, not by the
    // argument. If the base fails, the old array is not touched.
    if (Failed(RecordingObject::Create(groups, vertices, indices))) return RESULT_FAILED;
    MemoryFree(m_pVertices, __FILE__, __LINE__);
    m_pVertices = static_cast<Vertex*>(MemoryCalloc(m_vertexCount, sizeof(Vertex), __FILE__, __LINE__));
    if (m_pVertices != nullptr) return RESULT_OK;
    // Without an array the count must not promise vertices to code that loops over it.
    m_vertexCount = 0;
    return RESULT_FAILED;
  }
  void* GetVertexBuffer(uint8_t* vertexSize) override {
    if (vertexSize != nullptr) *vertexSize = sizeof(Vertex);
    return m_pVertices;
  }
  void ApplyTransform() override {
    // Screen vertices use the viewport's screen projection in place of the mesh's own transform;
    // with no renderer or no viewport, nothing is applied.
    if constexpr (std::is_same_v<Vertex, VertexScreen>) {
      C3DEngine* renderer = Renderer();
      if (renderer != nullptr && renderer->GetViewport() != nullptr) renderer->GetViewport()->ApplyScreenProjection();
    } else {
      RecordingObject::ApplyTransform();
    }
  }

  void SetVertex(uint32_t vertex, float x, float y, float z, uint32_t diffuse, float u, float v, float nx, float ny,
                 float nz, uint32_t specular) override {
    if (Vertex* record = At(vertex)) VertexSet(*record, x, y, z, diffuse, u, v, nx, ny, nz, specular);
  }
  void SetVertexPosition(uint32_t vertex, float x, float y, float z) override {
    if (Vertex* record = At(vertex)) VertexSetPosition(*record, x, y, z);
  }
  void SetVertexUV(uint32_t vertex, float u, float v) override {
    if (Vertex* record = At(vertex)) VertexSetUV(*record, u, v);
  }
  void SetVertexUV2(uint32_t vertex, float u, float v) override {
    if (Vertex* record = At(vertex)) VertexSetUV2(*record, u, v);
  }
  void SetVertexNormal(uint32_t vertex, float x, float y, float z) override {
    if (Vertex* record = At(vertex)) VertexSetNormal(*record, x, y, z);
  }
  void SetVertexColor(uint32_t vertex, uint32_t color) override {
    if (Vertex* record = At(vertex)) record->diffuse = color;
  }
  void SetVertexSpecular(uint32_t vertex, uint32_t specular) override {
    if (Vertex* record = At(vertex)) VertexSetSpecular(*record, specular);
  }
  void GetVertex(uint32_t vertex, C3DVector3* position, uint32_t* diffuse, C3DVector2* uv, C3DVector3* normal,
                 uint32_t* specular) override {
    // One read serves all outputs, so the call counts as a single access however many of them are
    // asked for.
    const Vertex record = Read(vertex);
    if (position != nullptr) *position = VertexGetPosition(record);
    if (diffuse != nullptr) *diffuse = record.diffuse;
    // An output whose field the layout lacks keeps the value the caller put there, unlike the
    // position and the diffuse colour, which are written whenever their pointers are given.
    if (uv != nullptr && VertexHasUV<Vertex>) *uv = VertexGetUV(record);
    if (normal != nullptr && VertexHasNormal<Vertex>) *normal = VertexGetNormal(record);
    if (specular != nullptr && VertexHasSpecular<Vertex>) *specular = VertexGetSpecular(record);
  }
  void GetVertexPosition(C3DVector3* out, uint32_t vertex) override { *out = VertexGetPosition(Read(vertex)); }
  void GetVertexUV(C3DVector2* out, uint32_t vertex) override { *out = VertexGetUV(Read(vertex)); }
  void GetVertexUV2(C3DVector2* out, uint32_t vertex) override { *out = VertexGetUV2(Read(vertex)); }
  void GetVertexNormal(C3DVector3* out, uint32_t vertex) override { *out = VertexGetNormal(Read(vertex)); }
  uint32_t GetVertexColor(uint32_t vertex) override { return Read(vertex).diffuse; }
  uint32_t GetVertexSpecular(uint32_t vertex) override { return VertexGetSpecular(Read(vertex)); }

 private:
  // Notes the access before the range check, so one past the end, or before Create, still counts
  // when no lock is held. With 4 vertices, number 3 gives the last record and number 4 gives null.
  Vertex* At(uint32_t vertex) {
    NoteAccess();
    return m_pVertices != nullptr && vertex < m_vertexCount ? &m_pVertices[vertex] : nullptr;
  }
  // Returns a copy, so getters need no null check and cannot change the stored vertex.
  Vertex Read(uint32_t vertex) {
    const Vertex* record = At(vertex);
    return record != nullptr ? *record : Vertex{};
  }

  Vertex* m_pVertices = nullptr;
};

}  // namespace test
