#pragma once
// The renderer-neutral stencil shadow: for each shadow caster it finds, on the processor, the
// edges that border exactly one triangle lit by the world's first light, extrudes them away from
// the light and keeps two triangle lists of world-space positions, the volume's sides and its
// caps. The renderer classes draw those lists into the stencil buffer and darken what lies inside.
//
// Calling order: the renderer's CreateStencilShadow (caster count, colour), SetCaster for each
// caster, BuildVolume whenever a caster or the light moved, Draw every frame. The renderer's
// DeleteStencilShadow releases and deletes the shadow.
#include <cstdint>

#include "Tarnel3D/3DTransform.h"
#include "Tarnel3D/3DTypes.h"
#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

struct CWorldData;
class C3DObject;

// Casters have their vertex numbers kept in 16 bits: larger meshes cast no shadow.
constexpr uint32_t kShadowMaxVertices = 32767;
// Each list holds this many positions per vertex of the caster.
constexpr uint32_t kShadowPositionsPerVertex = 200;
// How far the volume reaches along the light direction, in multiples of it.
constexpr float kShadowExtrusion = 10.0f;

struct ShadowCaster {
  C3DObject* object;       // null disables the caster
  C3DMatrix* matrix;       // the caster's transform, the caller's
  C3DVector3 boxMaximum;   // every volume point is clamped into the box
  C3DVector3 boxMinimum;
  C3DVector3* sides;       // triangles (A, B, A') and (B, B', A') of each silhouette edge
  uint32_t capacity;       // positions each list can hold
  uint32_t sideCount;
  C3DVector3* caps;        // triangles (near, A, B) and (far, A', B') of each silhouette edge
  uint32_t capCount;
};

class C3DStencilShadow : public CRootObject {
 public:
  explicit C3DStencilShadow(CWorldData* world) : m_pWorld(world) {}
  // Frees the caster table and whatever lists are left.
  ~C3DStencilShadow() override;
  C3DStencilShadow(const C3DStencilShadow&) = delete;
  C3DStencilShadow& operator=(const C3DStencilShadow&) = delete;

  // Makes count empty casters, reads the show-construction setting and keeps the colour;
  // RESULT_OUT_OF_MEMORY leaves no casters. A failure leaves the shadow to be released and
  // deleted by whoever made it.
  virtual TResult Create(uint32_t count, uint32_t color);
  // Frees the lists of every caster; the casters stay set.
  virtual TResult Release();
  // Sets caster i and gives it lists for 200 positions per vertex of the object. RESULT_FAILED
  // for a caster past the count; RESULT_OUT_OF_MEMORY leaves the caster without lists, so it
  // builds nothing. A null box corner leaves that side unbounded.
  virtual TResult SetCaster(uint32_t caster, C3DObject* object, C3DMatrix* matrix, const C3DVector3* boxMaximum,
                            const C3DVector3* boxMinimum);
  // Rebuilds caster i's lists from its transform and the light; the caster's matrix becomes the
  // object's matrix in use. A caster without object or matrix, or with more than
  // kShadowMaxVertices vertices, is left empty; positions past a list's capacity are dropped.
  // RESULT_FAILED for a caster past the count or an object that does not lock.
  virtual TResult BuildVolume(uint32_t caster);
  // Draws caster i's volume; the base draws nothing.
  virtual TResult Draw(uint32_t caster);

  uint32_t GetCasterCount() const { return m_casterCount; }
  // Null past the count.
  const ShadowCaster* GetCaster(uint32_t caster) const {
    return caster < m_casterCount ? &m_pCasters[caster] : nullptr;
  }
  uint32_t GetColor() const { return m_color; }
  const C3DMatrix* GetMatrix() const { return &m_matrix; }
  bool GetShowConstruction() const { return m_showConstruction; }

 protected:
  CWorldData* m_pWorld;
  uint32_t m_color = 0;
  C3DMatrix m_matrix = kIdentityMatrix;  // the volumes' points are already in world space: identity
  bool m_showConstruction = false;
  ShadowCaster* m_pCasters = nullptr;
  uint32_t m_casterCount = 0;

 private:
  void FreeCasters();
};
