#pragma once
// The OpenGL stencil shadow: draws a caster's side and cap triangles into the stencil buffer in
// two passes (incrementing through one winding, decrementing through the other), then darkens
// every pixel whose stencil value is not 0 with one black quad over the design screen whose
// opacity is 1 - the shadow colour's alpha / 255.
#include "Tarnel3D/3DStencilShadow.h"

class C3DStencilShadowGL : public C3DStencilShadow {
 public:
  explicit C3DStencilShadowGL(CWorldData* world) : C3DStencilShadow(world) {}

  // Nothing for a caster without side triangles; RESULT_FAILED for one past the count.
  TResult Draw(uint32_t caster) override;

 private:
  static void DrawTriangles(const C3DVector3* positions, uint32_t count);
};
