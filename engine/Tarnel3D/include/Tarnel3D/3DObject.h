#pragma once
// The renderer-neutral mesh: a transform, an object colour, vertices in one of four layouts (see
// 3DVertexLayouts.h), an index object whose draw groups cut the indices into separately drawn
// parts, and per group a material and two texture stages. The renderer makes meshes with its
// CreateObject (kind flags, render flags), lists them and deletes them with DeleteObject; each
// renderer derives its mesh from C3DObjectPrivate and one class per layout from that.
//
// Building a mesh by hand: Create (groups, vertices, indices), Lock, the index and vertex setters,
// SetGroup for every group, materials and textures, then Unlock (1). Vertices and indices change
// only between one Lock and one Unlock; Lock is not counted, so brackets must not nest.
//
// The operations that only a subclass implements answer RESULT_FAILED, null, 0 or nothing here.
#include <cstdint>

#include "Tarnel3D/3DTransform.h"
#include "Tarnel3D/3DTypes.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/DefaultRoutines.h"
#include "Tarnel3D/DrawGroup.h"
#include "Tarnel3D/MeshMaterial.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsResult.h"

class C3DEngine;
class C3DObjectIndex;
class C3DObjectRaw;
class C3DTexture;

// Kind flags: the first CreateObject argument, held for the mesh's life.
constexpr uint32_t kObjectShareable = 0x1;
constexpr uint32_t kObjectLayoutNormal = 0x2;          // 40-byte vertices
constexpr uint32_t kObjectLayoutMultiTexture = 0x4;    // 48-byte vertices
constexpr uint32_t kObjectLayoutPointSprite = 0x8;     // 16-byte vertices, drawn as points
constexpr uint32_t kObjectLayoutScreen = 0x10;         // 24-byte vertices, screen projection
constexpr uint32_t kObjectNormalsPending = 0x2000;     // the next Unlock computes plain normals
constexpr uint32_t kObjectSmoothNormalsPending = 0x4000;  // ... smoothed normals; wins over 0x2000
constexpr uint32_t kObjectIndex16 = 0x8000;
constexpr uint32_t kObjectIndex32 = 0x10000;  // Create sets it for more than 0xFFFF vertices
constexpr uint32_t kObjectConstantColor = 0x20000;  // Init copies it from the render flags
// The layouts without normals.
constexpr uint32_t kObjectLayoutsWithoutNormals = kObjectLayoutPointSprite | kObjectLayoutScreen;

// Render flags: the second CreateObject argument. The renderers turn them into device states.
constexpr uint32_t kRenderLights = 0x1;
constexpr uint32_t kRenderLighting = 0x2;
constexpr uint32_t kRenderFog = 0x4;
constexpr uint32_t kRenderAlphaBlend = 0x8;
constexpr uint32_t kRenderSpecular = 0x10;
constexpr uint32_t kRenderMaterial = 0x20;
constexpr uint32_t kRenderCullNone = 0x40;  // the cull-mode choice of loaders and builders
constexpr uint32_t kRenderCullCounterClockwise = 0x80;
constexpr uint32_t kRenderCullClockwise = 0x100;
constexpr uint32_t kRenderStates = 0x400;
constexpr uint32_t kRenderTexture0 = 0x800;
constexpr uint32_t kRenderTexture1 = 0x1000;
constexpr uint32_t kRenderAlphaTest = 0x2000;
constexpr uint32_t kRenderWireframe = 0x4000;
constexpr uint32_t kRenderDepthTest = 0x8000;
constexpr uint32_t kRenderDepthWrite = 0x10000;
constexpr uint32_t kRenderConstantColor = 0x20000;

// Texture stages per group.
constexpr uint32_t kTextureStages = 2;

class C3DObject : public C3DTransform {
 public:
  // Unusable until Init: no matrix is in use before it.
  explicit C3DObject(CWorldData* world);
  // Frees the texture table, the material table and the name.
  ~C3DObject() override;

  // Point size 1.0, the own matrix as the identity in use, the constant-colour bit from the render
  // flags.
  virtual TResult Init();
  // Deletes the own index object (RESULT_FAILED, keeping it, when the renderer refuses), releases
  // every group texture, frees the group tables and resets the own matrix in use to the identity.
  // The vertex count, colour, flags and name stay.
  virtual TResult Release();

  // Drawing; the renderers implement it. Position i draws the record named by the id of record i.
  virtual void Render() {}
  virtual void RenderGroup(uint32_t group) { (void)group; }
  // Sets the texture on every group; answers the group count.
  virtual uint32_t SetTexture(C3DTexture* texture, uint32_t stage);
  virtual void SetGroupTexture(C3DTexture* texture, uint32_t group, uint32_t stage);
  // The colour's top byte becomes alpha; the low 24 bits stay.
  virtual void SetAlpha(uint8_t alpha);
  virtual void SetColor(uint32_t color);
  // Makes the renderer's viewport apply the 3D projection.
  virtual void ApplyTransform();
  virtual void RenderGeometry() {}
  virtual void RenderGroupGeometry(uint32_t group) { (void)group; }
  virtual void BeginGroup(uint32_t group) { (void)group; }
  virtual void DrawGroupPrimitives(uint32_t group) { (void)group; }
  virtual void DrawPrimitives(uint32_t group, uint32_t first, uint32_t count, int32_t kind, int32_t cull) {
    (void)group, (void)first, (void)count, (void)kind, (void)cull;
  }
  virtual void EndRender() {}

  // The own index object's data and element size (0 and null without one).
  virtual void* GetIndexBuffer(uint8_t* elementSize);
  // The device vertex data and the vertex size; the base has none.
  virtual void* GetVertexBuffer(uint8_t* vertexSize);
  // Sizes the mesh: fresh group tables with the default material and no textures, and a new own
  // index object of the size its flags and counts ask for. The old groups' textures are released
  // first. RESULT_FAILED when a table or the index object cannot be had.
  virtual TResult Create(uint32_t groups, uint32_t vertices, uint32_t indices);
  virtual TResult Lock();
  virtual void SetIndex(uint32_t position, uint32_t value);
  virtual uint32_t GetIndex(uint32_t position);

  // Vertex access of the layout classes; a field the layout lacks is skipped or read as zero.
  virtual void SetVertex(uint32_t vertex, float x, float y, float z, uint32_t diffuse, float u, float v, float nx,
                         float ny, float nz, uint32_t specular);
  virtual void SetVertexPosition(uint32_t vertex, float x, float y, float z);
  virtual void SetVertexUV(uint32_t vertex, float u, float v);
  virtual void SetVertexUV2(uint32_t vertex, float u, float v);
  virtual void SetVertexNormal(uint32_t vertex, float x, float y, float z);
  virtual void SetVertexColor(uint32_t vertex, uint32_t color);
  virtual void SetVertexSpecular(uint32_t vertex, uint32_t specular);
  // Null outputs are skipped.
  virtual void GetVertex(uint32_t vertex, C3DVector3* position, uint32_t* diffuse, C3DVector2* uv, C3DVector3* normal,
                         uint32_t* specular);
  virtual void GetVertexPosition(C3DVector3* out, uint32_t vertex);
  virtual void GetVertexUV(C3DVector2* out, uint32_t vertex);
  virtual void GetVertexUV2(C3DVector2* out, uint32_t vertex);
  virtual void GetVertexNormal(C3DVector3* out, uint32_t vertex);
  virtual uint32_t GetVertexColor(uint32_t vertex);
  virtual uint32_t GetVertexSpecular(uint32_t vertex);

  // Draw-group records of the index object in use. GetGroup leaves the material id word of out as
  // it was; GetGroupFields answers as C3DObjectIndex::GetGroupFields does.
  virtual void GetGroup(uint32_t group, DrawGroup* out);
  virtual int32_t GetGroupFields(uint32_t group, uint32_t* baseVertex, uint32_t* vertexCount, uint32_t* firstIndex,
                                 uint32_t* indexCount, uint32_t* primitiveCount, int32_t* primitiveKind,
                                 int32_t* cullMode, int32_t* id);
  virtual TResult Unlock(uint32_t commit);
  // The setters over every group answer the group count. A group past the table is not written
  // and reads as -1.
  virtual uint32_t SetPrimitiveType(int32_t kind);
  virtual void SetGroupPrimitiveType(uint32_t group, int32_t kind);
  virtual int32_t GetGroupPrimitiveType(uint32_t group);
  virtual uint32_t SetCullMode(int32_t mode);
  virtual void SetGroupCullMode(uint32_t group, int32_t mode);
  virtual int32_t GetGroupCullMode(uint32_t group);
  virtual void ComputeNormals() {}
  virtual void ComputeSmoothNormals() {}
  // Point size = (MAX_SIZE - MIN_SIZE) x fraction, as the world's settings hold them.
  virtual void SetPointSize(float fraction);

  // Group textures through the renderer's texture cache; group -1 means every group.
  virtual TResult MakeTextureFromAddress(uint32_t flags, uint32_t key, const uint8_t* data, uint32_t size,
                                         uint32_t stage, const char16_t* name);
  virtual TResult MakeOneTextureFromAddress(uint32_t flags, uint32_t key, const uint8_t* data, uint32_t size,
                                            int32_t group, uint32_t stage, const char16_t* name);
  virtual TResult LoadTextureFromPacker(uint32_t flags, uint32_t key, PackerEntry* archive, uint32_t stage);
  virtual TResult LoadOneTextureFromPacker(uint32_t flags, uint32_t key, PackerEntry* archive, int32_t group,
                                           uint32_t stage);
  virtual TResult LoadTextureFromFile(uint32_t flags, uint32_t key, const char16_t* path, uint32_t stage);
  virtual TResult LoadOneTextureFromFile(uint32_t flags, uint32_t key, const char16_t* path, int32_t group,
                                         uint32_t stage);
  virtual TResult SaveTextureToFile(const char16_t* path);
  virtual C3DTexture* GetGroupTexture(uint32_t group, uint32_t stage);
  virtual TResult ReleaseTextures(uint32_t stage);
  virtual TResult ReleaseGroupTexture(uint32_t group, uint32_t stage);

  // Loaders: each reads a raw model, fills the mesh from it with LoadFromRaw and names the mesh
  // when everything succeeded (the file loaders after the path relative to the data folder). The
  // texture sources are the world's embedded lookup, the given archive lookup, the world's
  // archive lookup, the given embedded lookup, the given folder, and the three given.
  // RESULT_OUT_OF_MEMORY, also stored as the world's last result, without a raw model.
  virtual TResult LoadFromAddress(const uint8_t* data, uint32_t size, const char16_t* name);
  virtual TResult LoadFromAddressEx(const uint8_t* data, uint32_t size, const char16_t* name,
                                    PackerLookup archiveLookup);
  virtual TResult LoadFromPacker(PackerEntry* entry);
  virtual TResult LoadFromPackerEx(PackerEntry* entry, EmbeddedLookup embeddedLookup);
  virtual TResult LoadFromFile(const char16_t* path, const char16_t* folder);
  virtual TResult LoadFromFileEx(const char16_t* path, const char16_t* folder, EmbeddedLookup embeddedLookup,
                                 PackerLookup archiveLookup);
  // Saves through a raw model; RESULT_FAILED without an index object in use.
  virtual TResult SaveToFile(const char16_t* path, uint32_t contentFlags);
  // Re-creates the mesh from the raw model: indices, vertices, groups (their cull mode from the
  // render flags when those choose one), materials, and with render flag 0x800 or 0x1000 each
  // named texture into stage 0 of its group from the first source given: the folder, the
  // embedded lookup, the archive lookup. A texture that cannot be had leaves its group bare and
  // makes the result (and the world's last result) RESULT_MODEL_TEXTURE_FAILED with "Missing
  // file: %s" as the world's error text; with no source at all the result is RESULT_FAILED. The
  // mesh is complete either way.
  virtual TResult LoadFromRaw(C3DObjectRaw* raw, EmbeddedLookup embeddedLookup, PackerLookup archiveLookup,
                              const char16_t* folder);
  // Fills the raw model from the mesh; the content flags are the file writer's.
  virtual TResult SaveToRaw(C3DObjectRaw* raw, uint32_t contentFlags);

  // Generators: the parameter record's layout depends on the type (3DPrimitives.h).
  virtual TResult MakePrimitive(uint32_t type, void* parameters);
  virtual TResult MakeFromObjects(C3DObject* const* objects, uint32_t count, const char16_t* folder);
  virtual TResult MakeNormalsLines(C3DObject* const* objects, uint32_t count, float length, uint32_t color);
  // exclusions: one record of seven 32-bit words per group, or null.
  virtual TResult MakeTextureAtlas(const char16_t* folder, const char16_t* format, const uint32_t* exclusions,
                                   uint16_t maxWidth, uint16_t maxHeight);
  // Records the device states the render flags ask for; applies them.
  virtual TResult BuildRenderStates();
  virtual void ApplyRenderStates() {}

  // Bounds of positions (transformed: the two corners go through the matrix in use) and of the
  // texture-coordinate sets. The group versions visit the vertices that the indices of the drawn
  // record id(group) name. With nothing visited the minimum is the largest float and the maximum
  // the smallest positive normal float. They answer Unlock (0).
  virtual TResult GetBoundingBox(C3DVector3* minimum, C3DVector3* maximum, uint32_t transformed);
  virtual TResult GetGroupBoundingBox(uint32_t group, C3DVector3* minimum, C3DVector3* maximum, uint32_t transformed);
  virtual TResult GetUVBounds(C3DVector2* minimum, C3DVector2* maximum);
  virtual TResult GetGroupUVBounds(uint32_t group, C3DVector2* minimum, C3DVector2* maximum);
  virtual TResult GetUV2Bounds(C3DVector2* minimum, C3DVector2* maximum);
  virtual TResult GetGroupUV2Bounds(uint32_t group, C3DVector2* minimum, C3DVector2* maximum);
  // Casts the ray from b away from a against the triangle lists in draw order and answers the
  // first negative distance (a hit), writing its three vertex numbers to hint when given. A hint
  // whose first number is not -1 is tried first. Without a hit: the last distance tested, never
  // negative.
  virtual float Pick(const C3DVector3* a, const C3DVector3* b, int32_t* hint);

  virtual TResult RestoreDeviceObjects(uint32_t recreate) { return ReturnZeroArg(recreate); }
  virtual TResult ReleaseDeviceObjects(uint32_t recreate) { return ReturnZeroArg(recreate); }
  // Called after moving or recolouring a mesh and before drawing it; after a picture loaded.
  virtual void Refresh() {}
  virtual void RefreshStage(uint32_t stage) { (void)stage; }

  // The index object in use: every group and index operation goes to it.
  uint32_t SetIndicesSequential();
  uint32_t SetIndicesRange(uint32_t first, uint32_t count);
  void SetGroup(uint32_t group, uint32_t baseVertex, uint32_t vertexCount, uint32_t firstIndex, uint32_t indexCount,
                uint32_t primitiveCount, int32_t primitiveKind, int32_t cullMode, int32_t id);
  C3DObjectIndex* GetIndexObject() const { return m_pIndex; }
  // The number of the record that draw position draws: the id of record position; -1 when either
  // lies outside the table. Materials and textures are those of that number.
  int32_t GetDrawnGroupNumber(uint32_t position) const;
  // That record, or null.
  const DrawGroup* GetDrawnGroup(uint32_t position) const;

  // Stored by the renderer before Init.
  void SetCreation(uint32_t kindFlags, uint32_t renderFlags) {
    m_kindFlags = kindFlags;
    m_renderFlags = renderFlags;
  }
  uint32_t GetKindFlags() const { return m_kindFlags; }
  uint32_t GetRenderFlags() const { return m_renderFlags; }
  uint32_t GetColor() const { return m_color; }
  uint32_t GetVertexCount() const { return m_vertexCount; }
  uint32_t GetGroupCount() const { return m_groupCount; }
  float GetPointSize() const { return m_pointSize; }
  // Null until a loader named the mesh.
  const char16_t* GetName() const { return m_pName; }
  // One record per group; callers write it directly. Null past the table.
  MeshMaterial* GetMaterial(uint32_t group) const;

  // Empties every texture slot that shows the texture (the renderer is giving it up).
  void ForgetTexture(const C3DTexture* texture);

 protected:
  C3DEngine* Renderer() const;
  // Slot of group and stage in the texture table; null past it.
  C3DTexture** TextureSlot(uint32_t group, uint32_t stage) const;
  // Releases the texture of both stages of every group.
  void ReleaseAllGroupTextures();
  // Deletes the own index object; RESULT_FAILED, keeping it, when the renderer refuses.
  TResult DeleteOwnIndex();

  uint32_t m_color = 0xFFFFFFFF;
  uint32_t m_vertexCount = 0;
  uint32_t m_groupCount = 0;
  char16_t* m_pName = nullptr;
  uint32_t m_kindFlags = 0;
  uint32_t m_renderFlags = 0;
  C3DObjectIndex* m_pOwnIndex = nullptr;
  C3DObjectIndex* m_pIndex = nullptr;
  C3DTexture** m_ppTextures = nullptr;  // stage 0 then stage 1 of each group
  MeshMaterial* m_pMaterials = nullptr;
  float m_pointSize = 0.0f;

 private:
  // Visits, in order, every vertex of the mesh (wholeMesh) or the vertices that the indices of the
  // record name (none without a record); vertices outside the mesh are skipped.
  template <typename Visit>
  void VisitVertices(bool wholeMesh, const DrawGroup* group, Visit visit);
  TResult BoundingBox(bool wholeMesh, const DrawGroup* group, C3DVector3* minimum, C3DVector3* maximum,
                      uint32_t transformed);
  template <typename Read>
  TResult UVBounds(bool wholeMesh, const DrawGroup* group, C3DVector2* minimum, C3DVector2* maximum, Read read);
  // Ray from origin along direction against the triangle of the three vertices, transformed by the
  // matrix in use.
  float PickTriangle(const C3DVector3& origin, const C3DVector3& direction, const uint32_t vertices[3]);
  // The record of the given number in the index object in use, or null.
  DrawGroup* IndexGroup(uint32_t group) const;
  // A raw model for one load: read, LoadFromRaw, freed and deleted; the mesh takes the name when
  // all succeeded.
  template <typename Read>
  TResult LoadModel(Read read, EmbeddedLookup embedded, PackerLookup archive, const char16_t* folder,
                    const char16_t* name);
  // The texture of a model group from the first source given.
  TResult LoadGroupTexture(uint32_t group, const char* name, uint32_t flags, uint32_t key, EmbeddedLookup embedded,
                           PackerLookup archive, const char16_t* folder);
  // The log line and the world's error for a texture that could not be had.
  TResult MissingTexture(const char16_t* line, const char16_t* what);
};
