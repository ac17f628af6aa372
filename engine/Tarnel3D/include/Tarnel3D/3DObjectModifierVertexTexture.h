#pragma once
// Kind 6: the texture coordinates of one draw group, shown key by key without interpolation (a
// flip-book).
#include "Tarnel3D/3DObjectModifierVertex.h"
#include "Tarnel3D/3DTypes.h"

class C3DObjectModifierVertexTexture : public C3DObjectModifierVertex<ModifierUVTriangle> {
 public:
  using C3DObjectModifierVertex::C3DObjectModifierVertex;

  // Minimum and maximum of u and of v over every corner of every key. With no corner at all:
  // (3.4028235e38, 3.4028235e38) and (1.1754944e-38, 1.1754944e-38).
  virtual void GetUVBounds(C3DVector2* minimum, C3DVector2* maximum);
  // The same over one key; a key past the table has no corners.
  virtual void GetKeyUVBounds(uint32_t key, C3DVector2* minimum, C3DVector2* maximum);

 private:
  // Widens the bounds by the corners of one key; seen tells whether a corner came before.
  void WidenByKey(uint32_t key, C3DVector2* minimum, C3DVector2* maximum, bool* seen) const;
};
