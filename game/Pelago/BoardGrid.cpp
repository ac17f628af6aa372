#include "Pelago/BoardGrid.h"

#include <cmath>

namespace {

// Far beyond any board, and safe to negate and add to a coordinate.
constexpr float kMaxDropCells = 1048576.0f;

// The cell along one axis whose open interval holds the point, or -1.
int32_t HitInterval(float start, float size, int32_t count, float point) {
  if (!(size > 0.0f)) return -1;
  const float estimate = std::floor((point - start) / size);
  if (!(estimate > -2.0f && estimate < static_cast<float>(count) + 1.0f)) return -1;
  // The division may round across a border: the borders are tested as the cells are laid out.
  const int32_t near = static_cast<int32_t>(estimate);
  for (int32_t index = near - 1; index <= near + 1; ++index) {
    if (index < 0 || index >= count) continue;
    if (start + static_cast<float>(index) * size < point && point < start + static_cast<float>(index + 1) * size) {
      return index;
    }
  }
  return -1;
}

int32_t DropCells(float offset, float cellSize) {
  const float cells = std::ceil(std::fabs(offset) / cellSize - 0.5f);
  if (!(cells < kMaxDropCells)) return static_cast<int32_t>(kMaxDropCells);
  return cells < 1.0f ? 1 : static_cast<int32_t>(cells);
}

}  // namespace

bool HitCell(const BoardGrid& grid, float x, float y, int32_t* column, int32_t* row) {
  const int32_t c = HitInterval(grid.left, grid.cellWidth, grid.columns, x);
  const int32_t r = HitInterval(grid.top, grid.cellHeight, grid.rows, y);
  if (c < 0 || r < 0) return false;
  *column = c;
  *row = r;
  return true;
}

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
