#pragma once
// Kind 5: the vertex positions of one draw group, interpolated between keys.
#include "Tarnel3D/3DObjectModifierVertex.h"

class C3DObjectModifierVertexPosition : public C3DObjectModifierVertex<ModifierPositionTriangle> {
 public:
  using C3DObjectModifierVertex::C3DObjectModifierVertex;
};
