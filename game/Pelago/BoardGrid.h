#pragma once
// The grid of cells a mini-game lays over its board rectangle: which cell a point hits, and
// where a dragged line or block lands when the pointer lets it go.
#include <cstdint>

// In board space; row 0 at the top edge.
struct BoardGrid {
  float left;
  float top;
  float cellWidth;
  float cellHeight;
  int32_t columns;
  int32_t rows;
};

// The cell whose rectangle holds the point; a point on a border between cells, or on the
// board's edge, hits none.
bool HitCell(const BoardGrid& grid, float x, float y, int32_t* column, int32_t* row);

// The whole-cell move (nx, ny) that a drag by (offsetX, offsetY) board units makes: an offset
// of more than half a cell up or down first, else left or right; its size in cells rounded to the
// nearest whole number, an exact half down, at least 1. False, nothing set, when it is too short.
bool GetDropMove(float offsetX, float offsetY, float cellWidth, float cellHeight, int32_t* nx, int32_t* ny);
