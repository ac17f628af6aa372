#pragma once
// A container that shows a text through the game's text-draw callback.
#include "Tarnel3D/3DContainer.h"

class C3DContainerText : public C3DContainer {
 public:
  C3DContainerText(CWorldData* world, uint32_t id, uint32_t value) : C3DContainer(world, id, value) {}
};
