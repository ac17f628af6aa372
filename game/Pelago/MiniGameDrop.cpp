/*
 * Turns a drag offset into a whole-cell move along one axis, with the vertical offset tested
 * before the horizontal.
 */
#include "Pelago/MiniGameDrop.h"

#include <cmath>

namespace {

// Far beyond any board, and safe to negate and add to a coordinate.
constexpr float kMaxDropCells = 1048576.0f;

int32_t DropCells(float offset, float cellSize) {
  // With cells of 40, an offset of 60 gives ceil(1.5 - 0.5) = 1, and 70 gives ceil(1.25) = 2.
  const float cells = std::ceil(std::fabs(offset) / cellSize - 0.5f);
  // The negated test catches NaN too, before the cast.
  if (!(cells < kMaxDropCells)) return static_cast<int32_t>(kMaxDropCells);
  return cells < 1.0f ? 1 : static_cast<int32_t>(cells);
}

}  // namespace

bool GetDropMove(float offsetX, float offsetY, float cellWidth, float cellHeight, int32_t* nx, int32_t* ny) {
  if (offsetY < -cellHeight / 2.0f || offsetY > cellHeight / 2.0f) {
    const int32_t cells = DropCells(offsetY, cellHeight);
    *nx = 0;
    *ny = offsetY < 0.0f ? -cells : cells;
    return true;
  }
  if (offsetX < -cellWidth / 2.0f || offsetX > cellWidth / 2.0f) {
    const int32_t cells = DropCells(offsetX, cellWidth);
    *nx = offsetX < 0.0f ? -cells : cells;
    *ny = 0;
    return true;
  }
  return false;
}
