#pragma once
// A model held in memory in a renderer-neutral form: read from .3dx files of versions 2, 4, 8, 16
// and 32 (in memory, in an archive entry or in a file) or imported from OBJ, written as version
// 32, or built group by group. Meshes are filled from it and saved into it. Its owner makes it,
// loads or builds it, uses it and then calls Free before deleting it, all within one call.
#include <cstdint>

#include "Tarnel3D/RawModelData.h"
#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

class CUtilsStream;
struct CWorldData;
struct PackerEntry;

// Versions of the format; only the last one is written.
constexpr uint32_t kModelVersion2 = 2;
constexpr uint32_t kModelVersion4 = 4;
constexpr uint32_t kModelVersion8 = 8;
constexpr uint32_t kModelVersion16 = 16;
constexpr uint32_t kModelVersion32 = 32;

// AllocateFilled's mark for the index array; the content flags mark the vertex arrays.
constexpr uint32_t kRawFilledIndices = 0x1;

class C3DObjectRaw : public CRootObject {
 public:
  explicit C3DObjectRaw(CWorldData* world) : m_pWorld(world) {}
  // Frees neither the record nor its arrays: the owner calls Free first.
  ~C3DObjectRaw() override = default;
  C3DObjectRaw(const C3DObjectRaw&) = delete;
  C3DObjectRaw& operator=(const C3DObjectRaw&) = delete;

  // A fresh zero-filled record with the counts, an identity matrix, default materials and no
  // modifier table. RESULT_OUT_OF_MEMORY (also the world's last result).
  virtual TResult Allocate(uint32_t groups, uint32_t vertices, uint32_t indices);
  // Gives back the record with its arrays and modifiers.
  virtual TResult Free();
  // name must end in ".3dx" (ASCII case ignored). A model that fails to read or to pass the
  // model checks is refused with RESULT_FAILED and left freed.
  virtual TResult LoadFromMemory(const void* data, uint64_t size, const char16_t* name);
  // The entry the lookup just found; its name must end in ".3dx".
  virtual TResult LoadFromPacker(PackerEntry* entry);
  // ".3dx" is read, ".obj" imported; ".3ds" and everything else are refused.
  virtual TResult LoadFromFile(const char16_t* path);
  // ".3dx" is written as version 32 with the given content flags; any other name is refused
  // without touching the file, and so is a model that fails the model checks.
  virtual TResult SaveToFile(const char16_t* path, uint32_t contentFlags);
  // A new group made of group number group of other: its kind, cull mode, extras and name, one
  // vertex per index (the vertex that index names) and its texture.
  virtual TResult AppendGroupFrom(uint32_t group, C3DObjectRaw* other);
  // count new groups of the kind and cull mode, with the extras and the name given (null or empty
  // for none).
  virtual TResult AddGroups(uint32_t count, int32_t kind, int32_t cull, uint32_t extra0, uint32_t extra1,
                            uint32_t extra2, const char* name);
  // One more vertex, and one more index, for the group; RESULT_FAILED for a group past the table.
  virtual TResult AddVertex(uint32_t group, float x, float y, float z, uint32_t diffuse, float u, float v, float nx,
                            float ny, float nz, uint32_t specular);
  virtual TResult SetGroupTexture(uint32_t group, const char* name, uint32_t flags, uint32_t key);
  // Lays the built groups out one after the other and numbers their indices 0, 1, 2, ...
  virtual TResult FinalizeGroups();
  // Over every vertex; with none, minimum 3.4028235e38 and maximum 1.1754944e-38 on every axis.
  virtual void GetBoundingBox(C3DVector3* minimum, C3DVector3* maximum);
  // Over the vertices the indices of the drawn record id(group) name.
  virtual void GetGroupBoundingBox(uint32_t group, C3DVector3* minimum, C3DVector3* maximum);

  // The .3dx format itself, for the loaders above and the model tools.
  TResult ReadFromStream(CUtilsStream* stream);
  TResult WriteToStream(CUtilsStream* stream, uint32_t contentFlags);
  // Seven empty modifier entries per group, replacing any table there was.
  TResult AllocateModifierTable();
  // Allocate, leaving unzeroed the vertex arrays of the content flags in filled (and the indices
  // with kRawFilledIndices): for a reader that writes every one of their entries before the
  // record is used or is freed.
  TResult AllocateFilled(uint32_t groups, uint32_t vertices, uint32_t indices, uint32_t filled);

  RawModelData* GetData() const { return m_pData; }
  CWorldData* GetWorld() const { return m_pWorld; }

 private:
  // Grows every vertex array to hold at least count vertices.
  TResult ReserveVertices(uint64_t count);
  TResult OutOfMemory();

  CWorldData* m_pWorld;
  RawModelData* m_pData = nullptr;
  uint32_t m_vertexCapacity = 0;  // entries the vertex arrays hold, for AddVertex
};
