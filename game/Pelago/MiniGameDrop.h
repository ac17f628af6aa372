#pragma once
// Where a dragged line or block of a mini-game board lands when the pointer lets it go.
#include <cstdint>

// The whole-cell move (nx, ny) that a drag by (offsetX, offsetY) board units makes: an offset
// of more than half a cell up or down first, else left or right; its size in cells rounded to the
// nearest whole number, an exact half down, at least 1. False, nothing set, when it is too short.
bool GetDropMove(float offsetX, float offsetY, float cellWidth, float cellHeight, int32_t* nx, int32_t* ny);
