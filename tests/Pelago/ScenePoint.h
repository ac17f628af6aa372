#pragma once
// Where an element of a built level or panel shows in the game's window, worked out the way a player
// finds it: the element's built position through the matrix the screen draws it with, moved by
// the camera's parallax offset times the element's factors.
#include <cstdint>

#include "Pelago/ScreenLayeredBase.h"
#include "Tarnel3D/3DWorldData.h"

namespace pelago_test {

struct WindowPoint {
  int x;
  int y;
};

// The window pixel of element's built position, or of the point (dx, dy) design units from it.
WindowPoint ScenePoint(const CWorldData& world, const CScreenLayeredBase& screen, uint32_t element, float dx = 0.0f,
                       float dy = 0.0f);

}  // namespace pelago_test
