#pragma once
// The layer between the renderer-neutral mesh and the renderers' mesh classes: pending normals at
// Unlock, plain and smoothed normals, merging, normal lines, the procedural shapes and the group
// textures with their loaders through the renderer's texture cache. It adds no data.
#include <cstdint>

#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DPrimitives.h"

// The cull mode of a group that a builder makes, from the render flags of the mesh it comes from:
// kRenderCullNone, else kRenderCullClockwise, else kRenderCullCounterClockwise, else fallback.
int32_t BuilderCullMode(uint32_t renderFlags, int32_t fallback);

class C3DObjectPrivate : public C3DObject {
 public:
  explicit C3DObjectPrivate(CWorldData* world) : C3DObject(world) {}

  // Nothing for a stage of 2 or more, a group past the table or the texture already in the slot;
  // otherwise the old texture loses a reference and the new one (null allowed) gains one.
  void SetGroupTexture(C3DTexture* texture, uint32_t group, uint32_t stage) override;
  uint32_t SetTexture(C3DTexture* texture, uint32_t stage) override;
  // Null for a group past the table or a stage of 2 or more.
  C3DTexture* GetGroupTexture(uint32_t group, uint32_t stage) override;
  // Empties the slot and hands the texture back to the renderer (not forced), which deletes it
  // once no slot anywhere holds it.
  TResult ReleaseGroupTexture(uint32_t group, uint32_t stage) override;
  TResult ReleaseTextures(uint32_t stage) override;
  // The loaders ask the texture cache to hold what they fetch. Null data, a size of 0 or an empty
  // path clears the slots instead. RESULT_FAILED, slots unchanged, when the cache gives nothing.
  TResult MakeTextureFromAddress(uint32_t flags, uint32_t key, const uint8_t* data, uint32_t size, uint32_t stage,
                                 const char16_t* name) override;
  TResult MakeOneTextureFromAddress(uint32_t flags, uint32_t key, const uint8_t* data, uint32_t size, int32_t group,
                                    uint32_t stage, const char16_t* name) override;
  TResult LoadTextureFromPacker(uint32_t flags, uint32_t key, PackerEntry* archive, uint32_t stage) override;
  TResult LoadOneTextureFromPacker(uint32_t flags, uint32_t key, PackerEntry* archive, int32_t group,
                                   uint32_t stage) override;
  TResult LoadTextureFromFile(uint32_t flags, uint32_t key, const char16_t* path, uint32_t stage) override;
  TResult LoadOneTextureFromFile(uint32_t flags, uint32_t key, const char16_t* path, int32_t group,
                                 uint32_t stage) override;

  // Pending normals (smoothed before plain; never for the layouts without normals), then with
  // commit the render states. The renderers' Unlock runs this first.
  TResult Unlock(uint32_t commit) override;
  // Every vertex normal becomes the sum of the unit face normals of the triangles that use it.
  void ComputeNormals() override;
  // Per triangle group: face normals weighted by 1 / the number of the group's triangles that use
  // each vertex, normalised, then welded over vertices at exactly the same position.
  void ComputeSmoothNormals() override;
  // Averages the normals of the group's vertices that share a position exactly (-0 equals 0, NaN
  // matches nothing). Without memory for its table the group stays unwelded.
  void WeldNormals(const DrawGroup* group);

  // Replaces the mesh with the sources merged: their positions through their matrices, their
  // groups after one another. With a folder each group loads its textures again from it,
  // otherwise it shares the sources' textures.
  TResult MakeFromObjects(C3DObject* const* objects, uint32_t count, const char16_t* folder) override;
  // Replaces the mesh with one line list: per source vertex a line from its transformed position
  // along its normal.
  TResult MakeNormalsLines(C3DObject* const* objects, uint32_t count, float length, uint32_t color) override;

  // Types 1 to 10 of 3DPrimitives.h; any other type fails and leaves the mesh alone.
  TResult MakePrimitive(uint32_t type, void* parameters) override;
  TResult MakeSphere(SphereParameters* parameters);
  TResult MakeHalfSphere(SphereParameters* parameters);
  TResult MakeDisc(DiscParameters* parameters);
  TResult MakePlane(PlaneParameters* parameters);
  TResult MakeBox(BoxParameters* parameters);
  TResult MakeAxes(AxesParameters* parameters);
  TResult MakeFrustum(FrustumParameters* parameters);
  // Advances the world's random generator by (divisions + 1)^2 values.
  TResult MakeTerrain(TerrainParameters* parameters);
  TResult MakeTube(TubeParameters* parameters);
  TResult MakeBowl(BowlParameters* parameters);

 protected:
  // Adds the unit normal of the triangle to its three vertices, each times its weight.
  void AddFaceNormal(const uint32_t vertices[3]);
  void AddWeightedFaceNormal(const uint32_t vertices[3], const float weights[3]);
  void NormalizeVertexNormal(uint32_t vertex);

 private:
  C3DVector3 FaceNormal(const uint32_t vertices[3]);
  void ZeroNormals();
  // Puts the texture on one group, or on every group for group -1.
  void PlaceTexture(C3DTexture* texture, int32_t group, uint32_t stage);
  TResult MakeSphereShape(SphereParameters* parameters, bool half);
  // A shape's bracket: counts checked against 32 bits, the pending normals cleared when asked,
  // Create and Lock; then group 0 and Unlock with commit.
  TResult BeginShape(uint32_t groups, uint64_t vertices, uint64_t indices, bool clearPending);
  TResult EndShape(uint32_t vertices, uint32_t indices, uint32_t primitives, int32_t kind, int32_t cullMode);
};
