// The grid over a mini-game board: the cell under a point, borders excluded, and where a released
// drag lands.
#include <gtest/gtest.h>

#include <cmath>

#include "Pelago/BoardGrid.h"

namespace pelago_test {
namespace {

constexpr float kCellWidth = 64.0f;
constexpr float kCellHeight = 32.0f;

TEST(BoardGrid, HitCellFindsTheCellAndNeverABorder) {
  // 3 x 2 cells of 64 x 32 from (194.5, 128).
  const BoardGrid grid{194.5f, 128.0f, kCellWidth, kCellHeight, 3, 2};
  struct Case {
    float x, y;
    bool hits;
    int32_t column, row;
  };
  const Case cases[] = {
      {194.6f, 128.1f, true, 0, 0},  {258.4f, 159.9f, true, 0, 0},  {258.6f, 160.1f, true, 1, 1},
      {386.4f, 191.9f, true, 2, 1},  {258.5f, 140.0f, false, 0, 0},  // between columns 0 and 1
      {300.0f, 160.0f, false, 0, 0},                                 // between the rows
      {194.5f, 140.0f, false, 0, 0}, {386.5f, 140.0f, false, 0, 0}, {300.0f, 128.0f, false, 0, 0},
      {300.0f, 192.0f, false, 0, 0}, {100.0f, 140.0f, false, 0, 0}, {300.0f, 500.0f, false, 0, 0},
      {NAN, 140.0f, false, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t column = -1;
    int32_t row = -1;
    EXPECT_EQ(HitCell(grid, c.x, c.y, &column, &row), c.hits) << c.x << "," << c.y;
    if (c.hits) {
      EXPECT_EQ(column, c.column) << c.x << "," << c.y;
      EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    }
  }
  // Every border of a board whose cells do not divide evenly hits nothing, and a point just
  // inside it hits the cell there.
  const BoardGrid uneven{0.1f, 0.3f, 512.0f / 7.0f, 512.0f / 9.0f, 7, 9};
  for (int32_t c = 0; c <= 7; ++c) {
    const float border = uneven.left + static_cast<float>(c) * uneven.cellWidth;
    int32_t column = -1;
    int32_t row = -1;
    EXPECT_FALSE(HitCell(uneven, border, 10.0f, &column, &row)) << "border " << c;
    if (c < 7) {
      EXPECT_TRUE(HitCell(uneven, std::nextafter(border, 1000.0f), 10.0f, &column, &row)) << "after border " << c;
      EXPECT_EQ(column, c);
    }
  }
}

TEST(BoardGrid, DropRoundsToTheNearestCellWithHalvesDown) {
  struct Case {
    float dx, dy;  // in cells
    bool moves;
    int32_t nx, ny;
  };
  const Case cases[] = {
      {0.6f, 0, true, 1, 0},
      {1.5f, 0, true, 1, 0},
      {1.6f, 0, true, 2, 0},
      {2.5f, 0, true, 2, 0},
      {-0.6f, 0, true, -1, 0},
      {0, -1.6f, true, 0, -2},
      {0, 0.6f, true, 0, 1},
      {0.5f, 0, false, 0, 0},
      {0.5f, -0.5f, false, 0, 0},
      // An offset past half a cell up or down wins over a longer one sideways.
      {2.0f, 0.6f, true, 0, 1},
  };
  for (const Case& c : cases) {
    int32_t nx = 99;
    int32_t ny = 99;
    EXPECT_EQ(GetDropMove(c.dx * kCellWidth, c.dy * kCellHeight, kCellWidth, kCellHeight, &nx, &ny), c.moves)
        << c.dx << "," << c.dy;
    if (c.moves) {
      EXPECT_EQ(nx, c.nx) << c.dx << "," << c.dy;
      EXPECT_EQ(ny, c.ny) << c.dx << "," << c.dy;
    }
  }
}

}  // namespace
}  // namespace pelago_test
